/*
 * Keeps the banner view in one window at a time and moves it on when that window goes away. An
 * event filter on the application notices the carrier being hidden or minimised; windowLeft() then
 * detaches and leaves rehost() to pick another window, by facts gathered here and judged in
 * UpdateBannerLogic. window_ ties this together: attach() sets it, detach() clears it, and
 * rehost() does nothing while it is set. attach() does not detach an earlier view, so a caller has
 * to do that first.
 */
#include "update_banner/UpdateBannerHost.h"

#include "Platform/Updates/Window.h"
#include "update_banner/UpdateBanner.h"
#include "update_banner/UpdateBannerLogic.h"
#include "update_banner/UpdateBannerView.h"
#include "update_banner/WindowOrder.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <algorithm>

#include <cmath>

namespace update_banner {

namespace {

// The address serves as the id, so it is unique only among windows alive at the same time and is
// good for matching within one pass, not for keeping.
qint64 windowId(const QWidget& window)
{
    return qint64(reinterpret_cast<quintptr>(&window));
}

// The first toolbar of the main window's top area, by where it sits; none when it has none.
QToolBar* firstTopToolBar(QMainWindow& window)
{
    QList<QToolBar*> bars;
    for (QToolBar* bar : window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        // isHidden() is true only for a bar hidden explicitly, so the bars of a window that is not
        // on screen yet still count.
        if (window.toolBarArea(bar) == Qt::TopToolBarArea && !bar->isHidden())
            bars << bar;
    }
    const auto before = [](const QToolBar* a, const QToolBar* b) {
        // Compares rows first, then columns: a bar at y 0, x 200 comes before one at y 30, x 0.
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    };
    const auto first = std::min_element(bars.begin(), bars.end(), before);
    return first == bars.end() ? nullptr : *first;
}

} // namespace

UpdateBannerHost::UpdateBannerHost(UpdateBanner& banner) : banner_(banner) {}

UpdateBannerHost::~UpdateBannerHost()
{
    stop();
}

void UpdateBannerHost::attach(QWidget& window)
{
    // candidate() reports a title bar only for a QMainWindow, so `main` is never null where the
    // accessory is built.
    const bool asAccessory = UpdateBannerLogic::placement(candidate(window).hasTitleBar)
                             == UpdateBannerPlacement::titlebarAccessory;
    // The overlay lies over the content: a main window's central widget, any other window itself.
    auto* main = qobject_cast<QMainWindow*>(&window);
    QWidget* content = main ? main->centralWidget() : &window;
    // A frameless main window without a central widget has nothing to lay the bar over. window_
    // then stays null, which lets a later activation try again.
    if (!asAccessory && !content)
        return;
    auto* view = new UpdateBannerView(banner_);
    // Its height is fixed once, from what it needs now.
    const int height = std::max(view->sizeHint().height(), UpdateBannerLogic::minimumBannerHeight);
    view->setFixedHeight(height);
    if (asAccessory) {
        auto* bar = new QToolBar(main);
        bar->setObjectName(QStringLiteral("UpdateBannerToolBar"));
        bar->setMovable(false);
        bar->setFloatable(false);
        // It is no toolbar the user can hide from the window's menu.
        bar->toggleViewAction()->setVisible(false);
        bar->addWidget(view);
        // The bar covers the toolbar edge to edge.
        bar->layout()->setContentsMargins(0, 0, 0, 0);
        // First in the top area, on a line of its own, so it spans the window.
        QToolBar* first = firstTopToolBar(*main);
        // The new bar goes in before `first`, and the break then pushes `first` to the next line.
        // brokenBefore_ remembers where the break is, so that detach() can remove it.
        if (first) {
            main->insertToolBar(first, bar);
            main->insertToolBarBreak(first);
            brokenBefore_ = first;
        } else {
            main->addToolBar(Qt::TopToolBarArea, bar);
        }
        accessory_ = bar;
    } else {
        // setParent() leaves the view hidden, hence the explicit show(); raise() lifts it above
        // the siblings already in the content.
        view->setParent(content);
        view->setGeometry(0, 0, content->width(), height);
        view->raise();
        view->show();
        overlay_ = view;
    }
    window_ = &window;
}

void UpdateBannerHost::detach()
{
    // The QPointers are null when the window was destroyed together with its children, and then
    // there is nothing to take out.
    if (accessory_) {
        if (auto* main = qobject_cast<QMainWindow*>(accessory_->parentWidget())) {
            main->removeToolBar(accessory_);
            if (brokenBefore_)
                main->removeToolBarBreak(brokenBefore_);
        }
        // Later: a banner button may be the one that asked for this.
        accessory_->deleteLater();
    }
    if (overlay_) {
        overlay_->hide();
        overlay_->deleteLater();
    }
    // Cleared by hand, because deleteLater() keeps the objects alive until the event loop runs and
    // the QPointers would go on pointing at them.
    accessory_ = nullptr;
    brokenBefore_ = nullptr;
    overlay_ = nullptr;
    window_ = nullptr;
}

void UpdateBannerHost::observe()
{
    if (observing_)
        return;
    // The activations are recorded before this filter reads them.
    WindowOrder::shared();
    // Installed on the application, the filter sees the events of windows opened later too.
    qApp->installEventFilter(this);
    observing_ = true;
}

void UpdateBannerHost::stop()
{
    detach();
    if (observing_)
        qApp->removeEventFilter(this);
    observing_ = false;
}

// Only watches: it returns false on each path, so events still reach their receivers. Objects that
// are not widgets pass through an application filter as well and are skipped first.
bool UpdateBannerHost::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::Hide:
        if (watched == window_)
            windowLeft();
        break;
    case QEvent::WindowStateChange:
        if (watched == window_ && window_->isMinimized())
            windowLeft();
        break;
    case QEvent::Resize:
        // The overlay is in no layout, so its width has to follow the content here, while its
        // height stays as attach() fixed it. The toolbar needs no such help, as the main window
        // lays it out.
        if (overlay_ && watched == overlay_->parentWidget())
            overlay_->setGeometry(0, 0, overlay_->parentWidget()->width(), overlay_->height());
        break;
    case QEvent::WindowActivate:
        // Catches an offer that found no eligible window earlier: each activation is another
        // chance to place it.
        if (!window_)
            rehost();
        break;
    default:
        break;
    }
    return false;
}

void UpdateBannerHost::windowLeft()
{
    // Has to come before rehost(), which returns at once while window_ is set.
    detach();
    // A closing window leaves the window list only after this turn.
    QTimer::singleShot(0, this, &UpdateBannerHost::rehost);
}

void UpdateBannerHost::rehost()
{
    // Checked when the timer fires, since by then the offer may have ended or another window may
    // already carry the banner.
    if (!banner_.offer() || window_)
        return;
    if (QWidget* window = chooseWindow())
        attach(*window);
}

QWidget* UpdateBannerHost::chooseWindow()
{
    const auto windows = candidates();
    QList<UpdateWindowCandidate> facts;
    for (const auto& [window, candidate] : windows)
        facts << candidate;
    // The choice is made on plain facts, so the id that comes back is matched to its widget in the
    // same list.
    const std::optional<qint64> chosen = UpdateBannerLogic::choose(facts);
    for (const auto& [window, candidate] : windows) {
        if (chosen && candidate.id == *chosen)
            return window;
    }
    return nullptr;
}

QList<std::pair<QWidget*, UpdateWindowCandidate>> UpdateBannerHost::candidates()
{
    QList<std::pair<QWidget*, UpdateWindowCandidate>> result;
    for (QWidget* window : WindowOrder::shared().frontToBack())
        result.append({window, candidate(*window)});
    return result;
}

UpdateWindowCandidate UpdateBannerHost::candidate(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    const Qt::WindowFlags flags = window.windowFlags();
    UpdateWindowCandidate facts;
    facts.id = windowId(window);
    facts.isVisible = window.isVisible();
    facts.isMiniaturized = window.isMinimized();
    facts.isKey = window.isActiveWindow();
    facts.isMain = &window == WindowOrder::shared().lastMain();
    // A modal dialog does not count, nor do popups, tool windows and splash screens, whose window
    // type is neither of these two.
    facts.canBecomeMain = type == Qt::Window || (type == Qt::Dialog && window.windowModality() == Qt::NonModal);
    facts.isNormalLevel = !flags.testFlag(Qt::WindowStaysOnTopHint);
    facts.isSheet = window.windowModality() == Qt::WindowModal;
    facts.isPanel = type == Qt::Tool;
    facts.isUpdaterWindow = isUpdaterWindow(window);
    // A framed window that is not a QMainWindow reports false too: it has no toolbar area, so it
    // gets the overlay.
    facts.hasTitleBar = qobject_cast<const QMainWindow*>(&window) && !flags.testFlag(Qt::FramelessWindowHint);
    // The frame is included, so the minimum size is tested against the window with its
    // decorations.
    const QRect frame = window.frameGeometry();
    facts.width = frame.width();
    facts.height = frame.height();
    return facts;
}

bool UpdateBannerHost::isUpdaterWindow(const QWidget& window)
{
    return Updates::Window::isUpdaterWindow(&window);
}

void UpdateBannerHost::centreUpdaterWindows(const QRect& frame)
{
    // QRectF keeps the half that the integer QRect::center() would drop. A frame at 0, 0 of 101 by
    // 51 has its centre at 50.5, 25.5, so a window of 40 by 20 goes to 30.5, 15.5, rounded to 31,
    // 16.
    const QPointF centre = QRectF(frame).center();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !isUpdaterWindow(*window))
            continue;
        const QSize size = window->frameGeometry().size();
        // std::round takes halves away from zero.
        window->move(int(std::round(centre.x() - size.width() / 2.0)),
                     int(std::round(centre.y() - size.height() / 2.0)));
    }
}

} // namespace update_banner
