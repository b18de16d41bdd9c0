#include "SonivetApp/Updater.h"

#include <QApplication>
#include <QMessageBox>

namespace SonivetApp {

namespace {
int madeCount = 0;
}

Updater::Updater()
{
    ++madeCount;
}

Updater& Updater::shared()
{
    static Updater* updater = new Updater;  // lives for the process, like the application
    return *updater;
}

int Updater::made()
{
    return madeCount;
}

void Updater::checkForUpdates()
{
    // Non-modal, so a test or a second window is never held behind it.
    auto* box = new QMessageBox(QMessageBox::Information, tr("Check for Updates"),
                                tr("Checking for updates is not built into this version yet."), QMessageBox::Ok,
                                QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->open();
}

} // namespace SonivetApp
