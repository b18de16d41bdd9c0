// The update banner in a 900 × 600 main window on the offscreen platform:
// show with attaching the bar as the window's first toolbar and laying the
// window out, and the relayout a window resize makes (the window's layout
// given the new width, the toolbar, the bar and its description chosen again
// by width), a pixel at a time. The platform delivers a top-level resize
// later, so the window's layout is handed the new size as the resize would.
#include "tests/update_banner/Offers.h"
#include "update_banner/UpdateBanner.h"
#include "update_banner/UpdateBannerView.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <benchmark/benchmark.h>

using namespace update_banner;

namespace {

// Shows the widgets a layout took in (Qt shows them a turn later) and runs the
// layouts the window and the bar asked for, without painting.
void layOut()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// A shown 900 × 600 main window and a banner that leaves the icon alone.
struct Stage {
    Stage()
    {
        window.resize(900, 600);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
        banner.setUsesDockBadge(false);
    }

    QMainWindow window;
    UpdateBanner banner;
};

void showWithAttaching(benchmark::State& state)
{
    Stage stage;
    auto& [window, banner] = stage;
    for (auto _ : state) {
        banner.show(sonivet21(), {});
        layOut();
        state.PauseTiming();
        const auto* view = window.findChild<UpdateBannerView*>();
        if (!view || !view->isVisible() || view->width() != 900)
            state.SkipWithError("the banner was not attached and laid out");
        banner.dismiss(UpdateBannerChoice::later);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        layOut();
        state.ResumeTiming();
    }
}
BENCHMARK(showWithAttaching)->Unit(benchmark::kMillisecond);

void relayoutOnResize(benchmark::State& state)
{
    Stage stage;
    auto& [window, banner] = stage;
    banner.show(sonivet21(), {});
    layOut();
    auto* view = window.findChild<UpdateBannerView*>();
    int width = 900;
    for (auto _ : state) {
        width = width == 900 ? 901 : 900;
        window.layout()->setGeometry(QRect(0, 0, width, 600));
    }
    if (view->width() != width)
        state.SkipWithError("the bar did not follow the window");
    banner.dismiss(UpdateBannerChoice::later);
}
BENCHMARK(relayoutOnResize)->Unit(benchmark::kMicrosecond);

} // namespace
