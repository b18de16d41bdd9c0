#include "SonivetApp/Shell/RootView.h"

#include "SonivetApp/Files/AppModel.h"
#include "SonivetApp/Files/FilesToolbar.h"
#include "SonivetApp/Files/FilesView.h"
#include "SonivetApp/Shell/ModePicker.h"
#include "SonivetApp/Shell/SettingsView.h"
#include "SonivetApp/Shell/WindowKeys.h"
#include "Vantro/Controls/LiveToolbar.h"
#include "Vantro/Controls/RootView.h"
#include "Vantro/Controls/LiveView.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace SonivetApp {
RootView::RootView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), toolbar_(new QToolBar(this)), picker_(new ModePicker(model, toolbar_))
{
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->addWidget(picker_);
    toolbar_->addSeparator();

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(toolbar_);

    connect(&model_, &AppModel::modeChanged, this, &RootView::showMode);
    connect(&model_, &AppModel::helpRequestChanged, this, &RootView::openHelp);
    connect(&model_, &AppModel::settingsRequestChanged, this, &RootView::openSettings);
    connect(&model_, &AppModel::showWelcomeChanged, this, &RootView::showWelcome);
    showMode();
}

// Both windows are windows of their own, not the main window's: Qt lets only
// a window without a parent keep the application running once the main
// window is closed. They live as long as this view.
void RootView::openHelp()
{
    if (!help_) {
        help_ = std::make_unique<HelpWindow>(model_);
        addWindowKeys(*help_);
    }
    help_->present();
}

void RootView::openSettings()
{
    if (!settings_) {
        settings_ = std::make_unique<SettingsView>(model_);
        addWindowKeys(*settings_);
    }
    settings_->present();
}

// Over the window, so it waits until the window shows.
void RootView::showWelcome()
{
    if (!model_.showWelcome() || welcome_ || !isVisible())
        return;
    welcome_ = new WelcomeView(model_, window());
    welcome_->setAttribute(Qt::WA_DeleteOnClose);
    welcome_->open();
}

void RootView::showMode()
{
    auto* stack = static_cast<QVBoxLayout*>(layout());
    const bool files = model_.mode() == Mode::files;
    if (files && !files_) {
        delete live_;
        files_ = new FilesView(model_, this);
        addModeControls(files_->toolbar());
        stack->addWidget(files_, 1);
        connect(files_, &FilesView::subtitleChanged, this, &RootView::titleChanged);
        emit titleChanged();
    } else if (!files && !live_) {
        delete files_;  // takes its toolbar controls with it
        live_ = new Vantro::LiveView(model_.live(), this);
        addModeControls(live_->rootView()->toolbar());
        stack->addWidget(live_, 1);
        connect(live_->rootView(), &Vantro::RootView::titleChanged, this, &RootView::titleChanged);
        emit titleChanged();
    }
}

// A mode's toolbar controls join the window after the mode's view was made,
// which would put them last in the Tab order: they follow the mode picker,
// in their own order, as they stand.
void RootView::addModeControls(QWidget* controls)
{
    toolbar_->addWidget(controls);
    QList<QWidget*> stops;
    for (QWidget* widget = controls->nextInFocusChain(); controls->isAncestorOf(widget);
         widget = widget->nextInFocusChain())
        if (widget->focusPolicy() & Qt::TabFocus)
            stops.append(widget);
    QWidget* previous = picker_->liveButton();
    for (QWidget* stop : stops) {
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

FilesView* RootView::filesView() const
{
    return files_;
}

QString RootView::title() const
{
    if (live_)
        return live_->rootView()->title();
    const QString product = QStringLiteral("Sonivet");
    return files_ ? files_->subtitle() + QStringLiteral(" — ") + product : product;
}

void RootView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showWelcome();
    // A window that opens with the stored mode already Live starts Live; a
    // Live that runs already stays as it is.
    if (model_.mode() == Mode::live)
        model_.live().start();
}

} // namespace SonivetApp
