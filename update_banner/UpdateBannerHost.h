#pragma once

#include "update_banner/UpdateWindowCandidate.h"

#include <QList>
#include <QRect>
#include <QWidget>

#include <utility>

namespace update_banner {

// Places the banner in the application's windows. Main thread only.
class UpdateBannerHost {
public:
    // The window to carry the banner, or none.
    static QWidget* chooseWindow();
    // The application's windows front to back, each with its facts.
    static QList<std::pair<QWidget*, UpdateWindowCandidate>> candidates();
    static UpdateWindowCandidate candidate(const QWidget& window);
    // Whether the window is one of the update framework's own.
    static bool isUpdaterWindow(const QWidget& window);
    // Centres the framework's visible windows on `frame`, keeping their sizes.
    static void centreUpdaterWindows(const QRect& frame);
};

} // namespace update_banner
