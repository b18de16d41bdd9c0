#include "SonivetApp/Placeholder.h"

#include <QApplication>
#include <QMessageBox>

namespace SonivetApp {

void showPlaceholderMessage(const QString& title, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->open();
}

} // namespace SonivetApp
