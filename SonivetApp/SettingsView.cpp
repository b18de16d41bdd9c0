#include "SonivetApp/SettingsView.h"

#include "SonivetApp/AppModel.h"
#include "SonivetApp/GeneralTab.h"
#include "SonivetApp/LiveTab.h"
#include "SonivetApp/PrivacyTab.h"

#include "Platform/Desktop/Settings.h"
#include "Platform/Desktop/Symbol.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace SonivetApp {

SettingsView::SettingsView(AppModel& model) : QWidget(nullptr, Qt::Window), tabs_(new QTabWidget(this))
{
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(tr("Settings"));
    const QColor symbols = palette().color(QPalette::WindowText);
    const auto add = [&](QWidget* content, const QString& label, Desktop::Symbol symbol, const char* tag) {
        const int index = tabs_->addTab(content, Desktop::symbolIcon(symbol, symbols), label);
        tabs_->tabBar()->setTabData(index, QString::fromLatin1(tag));
    };
    add(new GeneralTab(model), tr("Files"), Desktop::Symbol::docOnDoc, "general");
    add(new LiveTab(model), tr("Live"), Desktop::Symbol::waveformPath, "live");
    add(new PrivacyTab, tr("Privacy"), Desktop::Symbol::handRaised, "privacy");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    setFixedSize(600, 520);

    connect(tabs_, &QTabWidget::currentChanged, this,
            [this] { Desktop::Settings::store()->setValue("settingsTab", tab()); });
}

QString SettingsView::tab() const
{
    return tabs_->tabBar()->tabData(tabs_->currentIndex()).toString();
}

void SettingsView::present()
{
    const QString tag = Desktop::Settings::store()->value("settingsTab").toString();
    int index = 0;
    for (int i = 0; i < tabs_->count(); ++i) {
        if (tabs_->tabBar()->tabData(i).toString() == tag)
            index = i;
    }
    tabs_->setCurrentIndex(index);
    show();
    raise();
    activateWindow();
}

} // namespace SonivetApp
