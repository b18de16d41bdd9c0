#include "ViewsFixture.h"

#include "SonivetApp/Files/FilesView.h"
#include "SonivetApp/Shell/MainWindow.h"
#include "SonivetApp/Shell/RootView.h"

#include "Vantro/Controls/BannerStack.h"
#include "Vantro/Controls/DisplayArea.h"
#include "Vantro/Controls/Inspector/InspectorView.h"
#include "Vantro/Model/SetupEdit.h"
#include "Vantro/Controls/RootView.h"
#include "Vantro/Components/SlidingColumn.h"

#include "tests/support/AccessibleTree.h"
#include "tests/support/Palettes.h"

#include <QApplication>
#include <QTest>
#include <QToolBar>

using namespace SonivetApp;
using ScopeKit::DisplayMode;

namespace {

// The main window in Live mode at its default size, playing the demo.
class LiveWindowTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        model->setMode(Mode::live);
        live().setOnboardingDone(true);
        live().setSheet(std::nullopt);
    }

    Vantro::AppModel& live() { return model->live().model(); }

    void show(MainWindow& window)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(waitFor([&] { return live().inputState().isRunning(); }));
        live().setSheet(std::nullopt);
        // The displays draw a few frames of the demo.
        QTest::qWait(400);
    }

    void display(DisplayMode mode)
    {
        Vantro::editSetup(live(), [mode](ScopeKit::ScopeSetup& s) { s.display = mode; });
    }
};

// The window at 1280 × 800 in light and dark: the scope; scope and spectrum; a
// banner and a notice over the scope; the scope with the inspector hidden.
TEST_F(LiveWindowTest, Pictures)
{
    QApplication::setEffectEnabled(Qt::UI_General, false);
    for (const auto& [palette, theme] : {std::pair{TestSupport::lightPalette(), "light"},
                                         std::pair{TestSupport::darkPalette(), "dark"}}) {
        SCOPED_TRACE(theme);
        TestSupport::PaletteScope colours(palette);
        MainWindow window(*model);
        show(window);
        EXPECT_EQ(window.size(), QSize(1280, 800));
        const std::string suffix = std::string("-") + theme;

        display(DisplayMode::scope);
        screenshot(window, "live-scope" + suffix);
        display(DisplayMode::scopeAndSpectrum);
        QTest::qWait(200);
        screenshot(window, "live-scope-spectrum" + suffix);

        display(DisplayMode::scope);
        live().setInputState(Vantro::InputState::failed("The audio input couldn’t start (error −10868)."));
        live().setNotice("Saved “Bench setup”.");
        screenshot(window, "live-banners" + suffix);
        live().setNotice(std::nullopt);
        live().startInput();
        ASSERT_TRUE(waitFor([&] { return live().inputState().isRunning(); }));
        QTest::qWait(400);

        live().setShowInspector(false);
        screenshot(window, "live-no-inspector" + suffix);
        live().setShowInspector(true);
    }
    QApplication::setEffectEnabled(Qt::UI_General, true);
}

} // namespace

// Tab walks the window as it reads: the toolbar left to right, the column
// under it top to bottom, then the controls top to bottom (a row left to
// right); every stop is named for a screen reader.
TEST_F(LiveWindowTest, TabFollowsTheLayoutAndEveryStopIsNamed)
{
    MainWindow window(*model);
    show(window);
    display(DisplayMode::scope);
    QCoreApplication::processEvents();
    const QWidget* toolbar = window.findChild<QToolBar*>();
    const QWidget* inspector = window.findChild<Vantro::InspectorView*>();
    ASSERT_TRUE(toolbar && inspector);

    struct Stop {
        QString name;
        int part;  // 0 the toolbar, 1 the column, 2 the controls
        QPoint centre;
    };
    std::vector<Stop> stops;
    QString walked;
    for (QWidget* widget = window.nextInFocusChain(); widget != &window; widget = widget->nextInFocusChain()) {
        if (!widget->isVisibleTo(&window) || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        const int part = toolbar->isAncestorOf(widget) ? 0 : inspector->isAncestorOf(widget) ? 2 : 1;
        stops.push_back({TestSupport::spokenName(widget), part, widget->mapTo(&window, widget->rect().center())});
        walked += QString("\n  %1 %2 (%3, %4)")
                      .arg(part)
                      .arg(stops.back().name.isEmpty() ? QString(widget->metaObject()->className()) : stops.back().name)
                      .arg(stops.back().centre.x())
                      .arg(stops.back().centre.y());
    }
    SCOPED_TRACE(walked.toStdString());
    ASSERT_GT(stops.size(), 20u);
    constexpr int sameRow = 8;  // px between the middles of controls on one row
    for (size_t i = 0; i < stops.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(stops[i].name.isEmpty());
        if (i == 0)
            continue;
        const Stop& before = stops[i - 1];
        const Stop& now = stops[i];
        EXPECT_LE(before.part, now.part);
        if (before.part != now.part)
            continue;
        const int down = now.centre.y() - before.centre.y();
        if (now.part == 0 || std::abs(down) <= sameRow)
            EXPECT_GT(now.centre.x(), before.centre.x()) << "left to right";
        else
            EXPECT_GT(down, 0) << "top to bottom";
    }
}

