#include "SonivetApp/Shell/SettingsView.h"

#include "SonivetApp/Files/AppModel.h"
#include "SonivetApp/Shell/GeneralTab.h"
#include "SonivetApp/Shell/LiveTab.h"
#include "SonivetApp/Shell/PrivacyTab.h"

#include "Platform/Desktop/Settings.h"
#include "Platform/Desktop/Symbol.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>


namespace SonivetApp {

SettingsView::SettingsView(AppModel& model) : QWidget(nullptr, Qt::Window), tabs_(new QTabWidget(this))
{
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(tr("Settings"));
    const auto add = [&](QWidget* content, const QString& label, const char* tag, Desktop::Symbol symbol) {
        const int index = tabs_->addTab(content, label);
        tabs_->tabBar()->setTabData(index, QString::fromLatin1(tag));
        tabSymbols_.push_back(symbol);
    };
    add(new GeneralTab(model), tr("Files"), "general", Desktop::Symbol::docOnDoc);
    add(new LiveTab(model), tr("Live"), "live", Desktop::Symbol::waveformPath);
    add(new PrivacyTab, tr("Privacy"), "privacy", Desktop::Symbol::handRaised);
    paintTabSymbols();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    setFixedSize(600, 520);

    connect(tabs_, &QTabWidget::currentChanged, this,
            [this] { Desktop::Settings::store()->setValue("settingsTab", tab()); });
}

void SettingsView::paintTabSymbols()
{
    const QColor colour = palette().color(QPalette::WindowText);
    for (int index = 0; index < int(tabSymbols_.size()); ++index)
        tabs_->setTabIcon(index, Desktop::symbolIcon(tabSymbols_[std::size_t(index)], colour));
}

void SettingsView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintTabSymbols();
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
