/*
 * Lays banners over the top of the parent widget and keeps them in step with the model. Model
 * signals run showState or showNotice, which take text and visibility from the model's current
 * values and call fit to size the stack. Buttons and dismissals act on the model, not on the
 * banners, which follow when its signals come back. The notice also has a single-shot timer that
 * clears it in the model.
 */
#include "Vantro/Controls/BannerStack.h"

#include "Vantro/Components/Banner.h"
#include "Vantro/Model/SetupEdit.h"
#include "Vantro/Components/Theme.h"
#include "Vantro/Model/AppModel.h"
#include "Vantro/Model/LiveConfiguration.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace Vantro {

namespace {

constexpr int widest = 720;
constexpr int inset = 10;
constexpr int noticeMilliseconds = 8000;

// The state banner the model calls for, if any.
std::optional<BannerStack::State> stateFor(const AppModel& model)
{
    using Kind = InputState::Kind;
    const InputState& state = model.inputState();
    switch (state.kind) {
    case Kind::disconnected:
        return BannerStack::State::disconnected;
    case Kind::failed:
        return BannerStack::State::failed;
    case Kind::needsPermission:
        return BannerStack::State::needsPermission;
    case Kind::permissionDenied:
        return BannerStack::State::permissionDenied;
    // Switching the second channel off is enough to end the mono banner, and its dismissal relies
    // on that.
    case Kind::running:
        // A demo or a file plays whatever channels it has: only a device input is mono by nature.
        if (state.isMono() && model.setup().channels[1].enabled && model.source().kind == InputSource::Kind::device)
            return BannerStack::State::mono;
        return std::nullopt;
    case Kind::idle:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

// The banners in states_ must stand in the order of the State enum, because stateBanner and
// showState use the enum's value as the index. A parent is required: it is dereferenced here and
// in fit.
BannerStack::BannerStack(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model),
      states_{new Banner(Desktop::Symbol::cableConnectorSlash, Desktop::tint(Theme::orange()), this),
              new Banner(Desktop::Symbol::exclamationmarkTriangleFill, Desktop::tint(Theme::red()), this),
              new Banner(Desktop::Symbol::mic, Desktop::tint(Theme::blue()), this),
              new Banner(Desktop::Symbol::micSlash, Desktop::tint(Theme::red()), this),
              new Banner(Desktop::Symbol::oneCircle, Desktop::tint(Theme::blue()), this)},
      notice_(new Banner(Desktop::Symbol::infoCircle, Desktop::tint(Theme::blue()), this))
{
    // The callbacks refer to the model itself, so it must outlive the banners.
    AppModel& m = model_;
    const Banner::Action tryAgain{tr("Try Again"), [&m] { m.queueStartInput(); }};
    const Banner::Action useDemo{tr("Use Demo Signal"), [&m] { m.selectSource(InputSource::demo()); }};
    stateBanner(State::disconnected)->setActions({tryAgain, useDemo});
    const Banner::Action deviceReport{tr("Device Report…"), [&m] { m.setSheet(Sheet::deviceReport()); }};
    stateBanner(State::failed)->setActions({tryAgain, deviceReport});
    stateBanner(State::permissionDenied)->setActions({tryAgain, useDemo});
    stateBanner(State::permissionDenied)
        ->setText(tr("%1 isn’t allowed to use audio inputs. Allow microphone access in the desktop’s privacy "
                     "settings, then try again.")
                      .arg(LiveConfiguration::productName()));
    // The mono text is set once, like the one for denied permission: showState leaves its message
    // empty for both and so does not replace them.
    auto* mono = stateBanner(State::mono);
    mono->setText(tr("This input is mono: only channel 1 is shown. A computer’s built-in microphone has one "
                     "channel; two channels need an interface with two inputs."));
    mono->setDismiss([&m] { editSetup(m, [](ScopeKit::ScopeSetup& s) { s.channels[1].enabled = false; }); });
    notice_->setDismiss([&m] { m.setNotice(std::nullopt); });

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    for (Banner* banner : states_)
        stack->addWidget(banner);
    stack->addWidget(notice_);
    for (QWidget* banner : findChildren<Banner*>(Qt::FindDirectChildrenOnly))
        banner->hide();

    noticeTimer_.setSingleShot(true);
    // A coarse timer may end up to 5 % early; a notice has its full time.
    noticeTimer_.setTimerType(Qt::PreciseTimer);
    connect(&noticeTimer_, &QTimer::timeout, this, &BannerStack::expireNotice);
    // The list deduces one pointer type, so the four signals must share a signature.
    for (auto signal : {&AppModel::inputStateChanged, &AppModel::sourceChanged, &AppModel::setupChanged,
                        &AppModel::devicesChanged})
        connect(&model_, signal, this, &BannerStack::showState);
    connect(&model_, &AppModel::noticeChanged, this, &BannerStack::showNotice);
    parent->installEventFilter(this);
    showState();
    // With no state to show, showState returns before fit; showNotice reaches it in any case and
    // gives the stack its first geometry.
    showNotice();
}

// The disconnect comes first because clearing the notice could otherwise call showNotice on a
// stack being destroyed.
BannerStack::~BannerStack()
{
    // Gone while its notice still shows: the notice's time is cut short.
    disconnect(&model_, nullptr, this, nullptr);
    if (noticeTimer_.isActive())
        expireNotice();
}

void BannerStack::showState()
{
    const std::optional<State> shown = stateFor(model_);
    QString message;
    if (shown == State::disconnected)
        message = tr("%1 isn’t connected. Plug it in or pick another input.").arg(QString::fromStdString(model_.inputState().text));
    else if (shown == State::failed)
        message = QString::fromStdString(model_.inputState().text);
    else if (shown == State::needsPermission)
        message = tr("Waiting for permission to use %1.").arg(model_.sourceName());
    // Most changes (a setup write, above all) leave the banner as it was.
    if (shown == shownState_ && message == shownText_)
        return;
    shownState_ = shown;
    shownText_ = message;
    if (shown && !message.isEmpty())
        stateBanner(*shown)->setText(message);
    for (std::size_t i = 0; i < states_.size(); ++i)
        states_[i]->setVisible(shown && std::size_t(*shown) == i);
    fit();
}

// If the same text arrives 5 s in, the timer runs on and the notice has 3 s left; a different text
// starts a full 8 s.
void BannerStack::showNotice()
{
    const std::optional<QString>& notice = model_.notice();
    if (!notice) {
        noticeTimer_.stop();
        noticeText_.clear();
    } else if (!noticeTimer_.isActive() || *notice != noticeText_) {
        // A new text lives its own 8 s; the old text's time ends unused.
        noticeText_ = *notice;
        noticeTimer_.start(noticeMilliseconds);
    }
    notice_->setText(notice.value_or(QString()));
    notice_->setVisible(notice.has_value());
    fit();
}

// Called on timeout and by the destructor, where the timer still runs. The model's notice is
// cleared only if it is still the text the timer was started for.
void BannerStack::expireNotice()
{
    noticeTimer_.stop();
    if (model_.notice() == noticeText_)
        model_.setNotice(std::nullopt);
}

// The visibility test uses isHidden, a banner's own state: isVisible would be false for each
// banner while the stack itself is hidden, and the stack would not come back.
void BannerStack::fit()
{
    const QWidget* area = parentWidget();
    // A parent 1000 wide gives 720 with 140 on each side; one 600 wide gives 580 with 10.
    const int width = std::min(widest, area->width() - 2 * inset);
    // Texts and visibility may just have changed; without this the layout's size hints could still
    // be the old ones.
    layout()->activate();
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : layout()->totalSizeHint().height();
    setGeometry((area->width() - width) / 2, inset, width, height);
    // Nothing to show: the display takes every click.
    setVisible(std::ranges::any_of(findChildren<Banner*>(Qt::FindDirectChildrenOnly),
                                   [](const Banner* banner) { return !banner->isHidden(); }));
    raise();
}

bool BannerStack::eventFilter(QObject* watched, QEvent* event)
{
    // The parent already has its new size when this event arrives.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fit();
    return QWidget::eventFilter(watched, event);
}

} // namespace Vantro
