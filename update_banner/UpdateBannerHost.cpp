#include "update_banner/UpdateBannerHost.h"

#include "Platform/Updates/Window.h"
#include "update_banner/UpdateBannerLogic.h"
#include "update_banner/WindowOrder.h"

#include <QApplication>
#include <QMainWindow>

#include <cmath>

namespace update_banner {

namespace {

qint64 windowId(const QWidget& window)
{
    return qint64(reinterpret_cast<quintptr>(&window));
}

} // namespace

QWidget* UpdateBannerHost::chooseWindow()
{
    const auto windows = candidates();
    QList<UpdateWindowCandidate> facts;
    for (const auto& [window, candidate] : windows)
        facts << candidate;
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
    facts.canBecomeMain = type == Qt::Window || (type == Qt::Dialog && window.windowModality() == Qt::NonModal);
    facts.isNormalLevel = !flags.testFlag(Qt::WindowStaysOnTopHint);
    facts.isSheet = window.windowModality() == Qt::WindowModal;
    facts.isPanel = type == Qt::Tool;
    facts.isUpdaterWindow = isUpdaterWindow(window);
    facts.hasTitleBar = qobject_cast<const QMainWindow*>(&window) && !flags.testFlag(Qt::FramelessWindowHint);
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
