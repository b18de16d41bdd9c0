#include "DemoModel.h"
#include "SetupChange.h"

#include "Vantro/Bode/BodePanel.h"
#include "Vantro/Components/Banner.h"
#include "Vantro/Controls/BannerStack.h"
#include "Vantro/Controls/DisplayArea.h"
#include "Vantro/Controls/ExportMenu.h"
#include "Vantro/Components/SegmentedPicker.h"
#include "Vantro/Controls/LiveMenus.h"
#include "Vantro/Controls/LiveToolbar.h"
#include "Vantro/Controls/RootView.h"
#include "Vantro/Components/SlidingColumn.h"
#include "Vantro/Controls/SourceMenu.h"
#include "Vantro/Controls/StatusStrip.h"
#include "Vantro/Components/SymbolButton.h"
#include "Vantro/Controls/Inspector/InspectorView.h"
#include "Vantro/Displays/DisplayTimeline.h"
#include "Vantro/Displays/LoudnessStrip.h"
#include "Vantro/Displays/ReadoutPanel.h"

#include <QApplication>
#include <QLabel>
#include <QFrame>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QAccessible>
#include <QElapsedTimer>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

using ScopeKit::DisplayMode;
using State = Vantro::BannerStack::State;
using Vantro::InputSource;
using Vantro::InputState;
using Vantro::Sheet;

// The root view as the shell shows it, over the demo: the window's toolbar
// holds its items, the menu bar Live's menus with their keys.
class RootViewTest : public DemoModelTest {
protected:
    void SetUp() override
    {
        DemoModelTest::SetUp();
        window = std::make_unique<QMainWindow>();
        menus = new Vantro::LiveMenus(model(), true, window.get());
        window->menuBar()->addMenu(Vantro::LiveMenus::tr("View"))->addActions(menus->viewGroup());
        window->menuBar()->addMenu(menus->scopeMenu());
        root = new Vantro::RootView(model());
        auto* bar = new QToolBar;
        bar->addWidget(root->toolbar());
        window->addToolBar(bar);
        window->setCentralWidget(root);
        window->resize(1280, 800);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        QApplication::setEffectEnabled(Qt::UI_General, true);
        DemoModelTest::TearDown();
    }

    Vantro::BannerStack& banners() const { return *root->displayArea()->banners(); }

    // The state banner shown, if any; at most one shows.
    std::optional<State> stateShown() const
    {
        std::optional<State> shown;
        for (State state : {State::disconnected, State::failed, State::needsPermission, State::permissionDenied,
                            State::mono}) {
            if (banners().stateBanner(state)->isVisible()) {
                EXPECT_FALSE(shown) << "two state banners";
                shown = state;
            }
        }
        return shown;
    }

    static QStringList buttonTitles(const Vantro::Banner& banner)
    {
        QStringList titles;
        for (const QPushButton* button : banner.actionButtons())
            titles << button->text();
        return titles;
    }

    static QPushButton* button(const Vantro::Banner& banner, const QString& title)
    {
        for (QPushButton* button : banner.actionButtons())
            if (button->text() == title)
                return button;
        ADD_FAILURE() << "no button " << title.toStdString();
        return nullptr;
    }

    std::unique_ptr<QMainWindow> window;
    Vantro::LiveMenus* menus;
    Vantro::RootView* root;
};

// Top to bottom the status strip, the loudness strip, the display and the
// readouts, each across the column, with the inspector's 330 at the right; the
// toolbar's items run from the source menu to Controls.
TEST_F(RootViewTest, LaysOutTheLiveArea)
{
    QList<QWidget*> column{root->findChild<Vantro::StatusStrip*>(), root->findChild<Vantro::LoudnessStrip*>(),
                           root->displayArea(), root->readouts()};
    const auto* cards = root->findChild<Vantro::InspectorView*>();
    for (int i = 0; i < column.size(); ++i) {
        ASSERT_NE(column[i], nullptr);
        EXPECT_TRUE(column[i]->isVisible());
        EXPECT_EQ(column[i]->width(), root->width() - root->inspector()->width());
        if (i > 0) {
            EXPECT_EQ(column[i]->y(), column[i - 1]->geometry().bottom() + 2) << "a divider between";
        }
    }
    EXPECT_EQ(cards->width(), 330);
    EXPECT_EQ(cards->mapTo(root, QPoint(0, 0)).x(), root->width() - 330);

    Vantro::LiveToolbar& bar = *root->toolbar();
    const QList<QWidget*> items{bar.sourceMenu(),      bar.displayPicker(), bar.runStopButton(), bar.singleButton(),
                                bar.saveSetupButton(), bar.exportMenu(),    bar.controlsButton()};
    for (int i = 1; i < items.size(); ++i)
        EXPECT_LT(items[i - 1]->geometry().right(), items[i]->geometry().left()) << i;
    EXPECT_EQ(bar.sourceMenu()->x(), 0);
}

// Every display's redraw timer runs exactly while its display shows: a hidden page never redraws or pulls.
void expectOnlyShownPagesRedraw(const Vantro::RootView& root, int running)
{
    int active = 0;
    for (const Vantro::DisplayTimeline* timeline : root.findChildren<Vantro::DisplayTimeline*>()) {
        const auto* display = static_cast<const QWidget*>(timeline->parent());
        EXPECT_EQ(timeline->active(), display->isVisible()) << display->metaObject()->className();
        active += timeline->active();
    }
    EXPECT_EQ(active, running);
}

// The picker's six segments and Ctrl+1 to Ctrl+6 through the window's menus
// each choose a display: the setup holds it and its page shows, alone in
// redrawing. Bode leaves the readouts out, keeps the divider above their
// place, and only the status tick acquires.
TEST_F(RootViewTest, PickerAndKeysChooseTheDisplayShown)
{
    Vantro::SegmentedPicker* picker = root->toolbar()->displayPicker();
    const QString help = "Display: Scope, Scope and spectrum, Spectrum, XY, Bode, Spectrogram (Ctrl+1–Ctrl+6)";
    EXPECT_EQ(picker->toolTip(), help);
    EXPECT_EQ(picker->accessibleName(), "Display");
    const QStringList names{"Scope", "Scope and spectrum", "Spectrum", "XY", "Bode", "Spectrogram"};
    const int redrawing[] = {1, 2, 1, 1, 0, 1};
    QStackedWidget* pages = root->displayArea()->pages();
    for (int choice : {1, 4, 0, 5, 3, 2}) {
        SCOPED_TRACE(names[choice].toStdString());
        const auto mode = DisplayMode(choice);
        for (const std::string way : {"click", "key", "accessible press"}) {
            SCOPED_TRACE(way);
            TestViews::changeSetup(model(), [](ScopeKit::ScopeSetup& s) { s.display = DisplayMode::scope; });
            if (choice == 0)
                TestViews::changeSetup(model(), [](ScopeKit::ScopeSetup& s) { s.display = DisplayMode::xy; });
            if (way == "key") {
                QTest::keySequence(window.get(), QKeySequence(QString("Ctrl+%1").arg(choice + 1)));
            } else if (way == "click") {
                QTest::mouseClick(picker->segment(choice), Qt::LeftButton);
            } else {
                QAccessibleActionInterface* actions =
                    QAccessible::queryAccessibleInterface(picker->segment(choice))->actionInterface();
                ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
                actions->doAction(QAccessibleActionInterface::pressAction());
            }
            EXPECT_EQ(model().setup().display, mode);
            EXPECT_EQ(pages->currentWidget(), root->displayArea()->page(mode));
            EXPECT_TRUE(picker->segment(choice)->isChecked());
            EXPECT_EQ(picker->segment(choice)->accessibleName(), names[choice]);
            EXPECT_EQ(picker->segment(choice)->toolButtonStyle(), Qt::ToolButtonIconOnly);
            expectOnlyShownPagesRedraw(*root, redrawing[choice]);
            EXPECT_EQ(root->readouts()->isVisible(), mode != DisplayMode::bode);
        }
    }

    TestViews::changeSetup(model(), [](ScopeKit::ScopeSetup& s) { s.display = DisplayMode::bode; });
    int dividers = 0;
    for (const QFrame* frame : root->findChildren<QFrame*>(Qt::FindDirectChildrenOnly))
        dividers += frame->frameShape() == QFrame::HLine && frame->isVisible();
    EXPECT_EQ(dividers, 3) << "the divider above the readouts' place stays, under the two strips' own";
    const auto* bode = qobject_cast<const Vantro::BodePanel*>(root->displayArea()->page(DisplayMode::bode));
    ASSERT_NE(bode, nullptr);
    const double before = model().engine().lastTick;
    EXPECT_TRUE(waitFor([&] { return model().engine().lastTick > before; })) << "the status tick acquires";
    model().setBodeError("Start an input first: the sweep measures what comes back in.");
    EXPECT_TRUE(bode->status()->isVisible());
    EXPECT_EQ(bode->status()->text(), "Start an input first: the sweep measures what comes back in.");
}

// Scope and spectrum share a page the user splits: the scope keeps 200 and the spectrum 160.
TEST_F(RootViewTest, SplitKeepsTheScopeAndTheSpectrumTallEnough)
{
    TestViews::changeSetup(model(), [](ScopeKit::ScopeSetup& s) { s.display = DisplayMode::scopeAndSpectrum; });
    QSplitter* split = root->displayArea()->scopeAndSpectrum();
    EXPECT_FALSE(split->childrenCollapsible());
    split->setSizes({0, 5000});
    EXPECT_GE(split->sizes()[0], 200);
    split->setSizes({5000, 0});
    EXPECT_GE(split->sizes()[1], 160);
}

// Counts, for each repaint of the window, how many times each of two displays paints in it.
class RepaintLog : public QObject {
public:
    RepaintLog(QWidget& window, QWidget& first, QWidget& second) : window_(window), first_(first), second_(second)
    {
        for (QWidget* watched : {&window, &first, &second})
            watched->installEventFilter(this);
    }

    // Per repaint that painted either display: its paints of the first and of the second.
    std::vector<std::pair<int, int>> repaints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::UpdateRequest)
            open_ = false;
        if (event->type() == QEvent::Paint && (watched == &first_ || watched == &second_)) {
            if (!open_)
                repaints.emplace_back(0, 0);
            open_ = true;
            (watched == &first_ ? repaints.back().first : repaints.back().second) += 1;
        }
        return false;
    }

private:
    QWidget& window_;
    QWidget& first_;
    QWidget& second_;
    bool open_ = false;
};

// Shown together, scope and spectrum redraw on one timeline: every window
// repaint draws the scope once, and the spectrum, when it has new spectra,
// in the same repaint, never on its own; so the window repaints once a tick.
TEST_F(RootViewTest, ScopeAndSpectrumRepaintOnOneTick)
{
    ASSERT_TRUE(model().running());
    TestViews::changeSetup(model(), [](ScopeKit::ScopeSetup& s) { s.display = DisplayMode::scopeAndSpectrum; });
    QSplitter* split = root->displayArea()->scopeAndSpectrum();
    RepaintLog log(*window, *split->widget(0), *split->widget(1));
    EXPECT_TRUE(waitFor([&] { return log.repaints.size() >= 20; }));
    int spectra = 0;
    for (std::size_t i = 0; i < log.repaints.size(); ++i) {
        EXPECT_EQ(log.repaints[i].first, 1) << "repaint " << i;
        EXPECT_LE(log.repaints[i].second, 1) << "repaint " << i;
        spectra += log.repaints[i].second;
    }
    EXPECT_GE(spectra, 5) << "the spectrum follows its new spectra";
}

struct BannerCase {
    const char* name;
    InputState state;
    InputSource source;
    std::optional<State> banner;
    QString text;
    QStringList buttons;
    bool closes = false;
};

const BannerCase bannerCases[] = {
    {"Disconnected", InputState::disconnected("Bench <b>Mic</b>"), InputSource::device("bench"), State::disconnected,
     "Bench <b>Mic</b> isn’t connected. Plug it in or pick another input.", {"Try Again", "Use Demo Signal"}},
    {"Failed", InputState::failed("Couldn’t start <i>%1</i> & co (error −50)."), InputSource::device("bench"),
     State::failed, "Couldn’t start <i>%1</i> & co (error −50).", {"Try Again", "Device Report…"}},
    {"NeedsPermission", InputState::needsPermission(), InputSource::demo(), State::needsPermission,
     "Waiting for permission to use Demo signal.", {}},
    {"PermissionDenied", InputState::permissionDenied(), InputSource::device("bench"), State::permissionDenied,
     "Sonivet isn’t allowed to use audio inputs. Allow microphone access in the desktop’s privacy settings, then "
     "try again.",
     {"Try Again", "Use Demo Signal"}},
    {"MonoDevice", InputState::running("Headset", 48000, 1), InputSource::device("bench"), State::mono,
     "This input is mono: only channel 1 is shown. A computer’s built-in microphone has one channel; two channels "
     "need an interface with two inputs.",
     {}, true},
    {"MonoDemo", InputState::running("Demo signal", 48000, 1), InputSource::demo(), std::nullopt, {}, {}},
    {"MonoFile", InputState::running("take.wav", 44100, 1), InputSource::file("/tmp/take.wav"), std::nullopt, {}, {}},
    {"Stereo", InputState::running("Interface", 48000, 2), InputSource::device("bench"), std::nullopt, {}, {}},
    {"Idle", InputState::idle(), InputSource::demo(), std::nullopt, {}, {}},
};

class RootViewBanner : public RootViewTest, public testing::WithParamInterface<BannerCase> {};

// Each input state written into the model shows its banner at once, its text
// as it stands (names and sentences never read as markup), its buttons in
// order and a close button only on the mono banner; the notice can show too.
TEST_P(RootViewBanner, ShowsTheStatesBanner)
{
    const BannerCase& c = GetParam();
    model().setSource(c.source);
    model().setInputState(c.state);
    model().setNotice("Saved <b>Bench</b>.");
    EXPECT_EQ(stateShown(), c.banner);
    EXPECT_TRUE(banners().noticeBanner()->isVisible());
    if (!c.banner)
        return;
    const Vantro::Banner& banner = *banners().stateBanner(*c.banner);
    EXPECT_EQ(banner.message()->text(), c.text);
    EXPECT_EQ(banner.message()->textFormat(), Qt::PlainText);
    EXPECT_EQ(buttonTitles(banner), c.buttons);
    EXPECT_EQ(banner.dismissButton()->isVisible(), c.closes);
    // Over the display's top, at most 720 wide and 10 in, the notice 8 below.
    const QRect area = root->displayArea()->rect();
    const QRect stack = banners().geometry();
    EXPECT_EQ(stack.top(), 10);
    EXPECT_EQ(stack.width(), std::min(720, area.width() - 20));
    EXPECT_NEAR(stack.center().x(), area.center().x(), 1);
    EXPECT_EQ(banners().noticeBanner()->geometry().top(), banner.geometry().bottom() + 1 + 8);
}

INSTANTIATE_TEST_SUITE_P(States, RootViewBanner, testing::ValuesIn(bannerCases),
                         [](const auto& info) { return info.param.name; });

// The buttons: Try Again starts the source again, Use Demo Signal chooses the
// demo, Device Report… asks for its sheet.
TEST_F(RootViewTest, BannerButtonsActOnTheModel)
{
    model().setInputState(InputState::failed("The audio input couldn’t start."));
    QTest::mouseClick(button(*banners().stateBanner(State::failed), "Try Again"), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return model().inputState().isRunning(); })) << "the demo started again";
    EXPECT_FALSE(stateShown());

    model().setInputState(InputState::failed("The audio input couldn’t start."));
    QTest::mouseClick(button(*banners().stateBanner(State::failed), "Device Report…"), Qt::LeftButton);
    EXPECT_EQ(model().sheet(), Sheet::deviceReport());
    model().setSheet(std::nullopt);

    for (State state : {State::disconnected, State::permissionDenied}) {
        model().setSource(InputSource::device("bench"));
        model().setInputState(state == State::disconnected ? InputState::disconnected("Bench")
                                                           : InputState::permissionDenied());
        QTest::mouseClick(button(*banners().stateBanner(state), "Use Demo Signal"), Qt::LeftButton);
        EXPECT_EQ(model().source(), InputSource::demo());
        EXPECT_TRUE(waitFor([&] { return model().inputState().isRunning(); }));
        EXPECT_FALSE(stateShown());
    }
}

// Closing the mono banner turns channel 2 off through the setup, and the banner goes.
TEST_F(RootViewTest, ClosingTheMonoBannerTurnsChannel2Off)
{
    model().setSource(InputSource::device("bench"));
    model().setInputState(InputState::running("Headset", 48000, 1));
    ASSERT_EQ(stateShown(), State::mono);
    int writes = 0;
    QObject::connect(&model(), &Vantro::AppModel::setupChanged, [&] { ++writes; });
    QTest::mouseClick(banners().stateBanner(State::mono)->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(model().setup().channels[1].enabled);
    EXPECT_TRUE(model().setup().channels[0].enabled);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(stateShown());
}

// A notice clears itself 8 s after it appeared: the same text written again
// keeps its time, a new text gets a full 8 s of its own, and the old text's
// ending never clears it. The close button clears it at once.
TEST_F(RootViewTest, NoticesLiveEightSecondsFromTheirOwnAppearance)
{
    QTimer& timer = banners().noticeTimer();
    // What is left of a text's time: its 8 s, less what has passed since it came
    // (however long a busy machine makes that) and 0.1 s for the timer's grain.
    QElapsedTimer sinceNotice;
    const auto fullTime = [&] { return 7900 - sinceNotice.elapsed(); };
    EXPECT_FALSE(timer.isActive());
    sinceNotice.start();
    model().setNotice("Saved “A”.");
    EXPECT_TRUE(timer.isSingleShot());
    EXPECT_GT(timer.remainingTime(), fullTime());
    QTest::qWait(150);
    model().setNotice("Saved “A”.");
    EXPECT_LT(timer.remainingTime(), 7900) << "the same text keeps its time";

    // A's time ends and B arrives before it is acted on: B keeps all of its own.
    timer.start(1);
    sinceNotice.start();
    model().setNotice("Saved “B”.");
    QTest::qWait(50);
    EXPECT_EQ(model().notice(), "Saved “B”.");
    EXPECT_GT(timer.remainingTime(), fullTime());
    EXPECT_EQ(banners().noticeBanner()->message()->text(), "Saved “B”.");

    timer.start(1); // B's own time ends
    EXPECT_TRUE(waitFor([&] { return !model().notice(); }));
    EXPECT_FALSE(banners().noticeBanner()->isVisible());
    EXPECT_FALSE(timer.isActive());

    model().setNotice("Saved “C”.");
    QTest::mouseClick(banners().noticeBanner()->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(model().notice());
    EXPECT_FALSE(timer.isActive());

    // The view going while its notice shows cuts the time short: the notice goes with it.
    model().setNotice("Saved “D”.");
    window.reset();
    EXPECT_FALSE(model().notice());
}

// The model's sheet opens as a window-modal dialog; Escape closes it and
// clears the sheet. A sheet replaced by another leaves the new one open and
// asked for; one the model clears closes.
TEST_F(RootViewTest, SheetsFollowTheModel)
{
    model().setSheet(Sheet::saveSetup());
    Vantro::SheetHost* first = root->sheetHost();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sheet(), Sheet::saveSetup());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
    EXPECT_EQ(first->window()->parentWidget()->window(), window.get());
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_FALSE(model().sheet());
    EXPECT_EQ(root->sheetHost(), nullptr);

    model().setSheet(Sheet::calibrate(0));
    QPointer<Vantro::SheetHost> a = root->sheetHost();
    model().setSheet(Sheet::deviceReport());
    QCoreApplication::processEvents();
    EXPECT_TRUE(!a || !a->isVisible()) << "A closed";
    EXPECT_EQ(model().sheet(), Sheet::deviceReport()) << "A's closing cleared nothing";
    ASSERT_NE(root->sheetHost(), nullptr);
    EXPECT_EQ(root->sheetHost()->sheet(), Sheet::deviceReport());
    EXPECT_TRUE(root->sheetHost()->isVisible());

    QPointer<Vantro::SheetHost> b = root->sheetHost();
    model().setSheet(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(!b || !b->isVisible());
    EXPECT_EQ(root->sheetHost(), nullptr);
}

// The toolbar's buttons: titles and tooltips naming the menus' keys, none of
// their own, and each calls the model. Controls flips the inspector, at once
// with the desktop's effects off and sliding otherwise.
TEST_F(RootViewTest, ToolbarButtonsAndTheInspector)
{
    Vantro::LiveToolbar& bar = *root->toolbar();
    const std::pair<QToolButton*, QString> help[] = {
        {bar.runStopButton(), "Run or stop the display (Ctrl+R)"},
        {bar.singleButton(), "Capture the next trigger, then stop (Ctrl+Shift+R)"},
        {bar.saveSetupButton(), "Save these settings under a name (Ctrl+S)"},
        {bar.controlsButton(), "Show or hide the controls (Ctrl+Alt+I)"},
    };
    for (const auto& [button, tip] : help) {
        EXPECT_EQ(button->toolTip(), tip);
        EXPECT_TRUE(button->shortcut().isEmpty());
    }
    EXPECT_EQ(bar.runStopButton()->text(), "Stop");
    QTest::mouseClick(bar.runStopButton(), Qt::LeftButton);
    EXPECT_FALSE(model().running());
    EXPECT_EQ(bar.runStopButton()->text(), "Run");
    QTest::mouseClick(bar.singleButton(), Qt::LeftButton);
    EXPECT_EQ(model().setup().trigger.mode, ScopeKit::TriggerMode::single);
    EXPECT_TRUE(model().running());
    QTest::mouseClick(bar.saveSetupButton(), Qt::LeftButton);
    EXPECT_EQ(model().sheet(), Sheet::saveSetup());
    model().setSheet(std::nullopt);

    Vantro::SlidingColumn& inspector = *root->inspector();
    EXPECT_EQ(inspector.width(), 331) << "330 of cards and the divider";
    QApplication::setEffectEnabled(Qt::UI_General, false);
    QTest::mouseClick(bar.controlsButton(), Qt::LeftButton);
    EXPECT_FALSE(model().showInspector());
    EXPECT_NE(inspector.animation().state(), QAbstractAnimation::Running);
    EXPECT_FALSE(inspector.isVisible());
    EXPECT_EQ(inspector.width(), 0);
    QTest::mouseClick(bar.controlsButton(), Qt::LeftButton);
    EXPECT_TRUE(inspector.isVisible());
    EXPECT_EQ(inspector.width(), 331);

    QApplication::setEffectEnabled(Qt::UI_General, true);
    QTest::mouseClick(bar.controlsButton(), Qt::LeftButton);
    EXPECT_EQ(inspector.animation().state(), QAbstractAnimation::Running);
    EXPECT_TRUE(inspector.isVisible()) << "it slides out";
    EXPECT_TRUE(waitFor([&] { return !inspector.isVisible(); }));
    EXPECT_EQ(inspector.width(), 0);
}

} // namespace
