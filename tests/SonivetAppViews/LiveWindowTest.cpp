#include "ViewsFixture.h"

#include "SonivetApp/FilesView.h"
#include "SonivetApp/MainWindow.h"
#include "SonivetApp/RootView.h"

#include "Vantro/Controls/BannerStack.h"
#include "Vantro/Controls/DisplayArea.h"
#include "Vantro/Controls/Inspector/SetupEdit.h"
#include "Vantro/Controls/RootView.h"
#include "Vantro/Controls/SlidingColumn.h"

#include "tests/support/Palettes.h"

#include <QApplication>
#include <QTest>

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
