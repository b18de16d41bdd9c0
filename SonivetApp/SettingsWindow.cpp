#include "SonivetApp/SettingsWindow.h"

#include "Platform/Desktop/Settings.h"
#include "Vantro/Controls/LiveSettingsTab.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace SonivetApp {

SettingsWindow::SettingsWindow(Vantro::LiveController& live, QWidget* parent)
    : QWidget(parent, Qt::Window), tabs_(new QTabWidget(this))
{
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(tr("Settings"));
    const int liveTab = tabs_->addTab(new Vantro::LiveSettingsTab(live), tr("Live"));
    tabs_->tabBar()->setTabData(liveTab, QStringLiteral("live"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    resize(560, 640);
}

void SettingsWindow::present()
{
    const QString tag = Desktop::Settings::store()->value("settingsTab").toString();
    for (int i = 0; i < tabs_->count(); ++i) {
        if (tabs_->tabBar()->tabData(i).toString() == tag)
            tabs_->setCurrentIndex(i);
    }
    show();
    raise();
    activateWindow();
}

} // namespace SonivetApp
