#pragma once

#include "update_banner/UpdateWindowCandidate.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QToolBar>
#include <QWidget>

#include <utility>

namespace update_banner {

class UpdateBanner;

// Places the banner in the application's windows: the top toolbar of a main
// window with a title bar, else a bar laid over the top of the window. It
// follows the windows, so the banner moves on when its window goes away.
// One per banner, which owns it. Main thread only.
class UpdateBannerHost : public QObject {
public:
    explicit UpdateBannerHost(UpdateBanner& banner);
    ~UpdateBannerHost() override;

    // The window that carries the banner; none while detached.
    QWidget* window() const { return window_; }
    // Puts a new banner view into `window`.
    void attach(QWidget& window);
    // Takes the banner view out of its window.
    void detach();
    // Starts following the application's windows; once.
    void observe();
    // Detaches and stops following the windows.
    void stop();

    // The window to carry the banner, or none.
    static QWidget* chooseWindow();
    // The application's windows front to back, each with its facts.
    static QList<std::pair<QWidget*, UpdateWindowCandidate>> candidates();
    static UpdateWindowCandidate candidate(const QWidget& window);
    // Whether the window is one of the update framework's own.
    static bool isUpdaterWindow(const QWidget& window);
    // Centres the framework's visible windows on `frame`, keeping their sizes.
    static void centreUpdaterWindows(const QRect& frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The carrier was hidden, closed or minimised: leave it, and find another
    // window once it is out of the way.
    void windowLeft();
    // Attaches to the chosen window while an offer shows and none carries it.
    void rehost();

    UpdateBanner& banner_;
    QPointer<QWidget> window_;
    QPointer<QToolBar> accessory_;
    // The toolbar that had to move to a line of its own below the banner.
    QPointer<QToolBar> brokenBefore_;
    QPointer<QWidget> overlay_;
    bool observing_ = false;
};

} // namespace update_banner
