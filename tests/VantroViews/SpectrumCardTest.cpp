/*
 * Operates the spectrum card through its own controls and through the model, and checks that the
 * two agree. A pick, key or click has to arrive in the model as one setup change, and a setup
 * written to the model has to show in the controls without a second change. Further tests cover
 * stored values that the controls cannot represent, the resolution line, the reuse of widgets and
 * the card's colours. The fixture supplies card and model; the picture test builds additional
 * cards on the same model.
 */
#include "CardProbe.h"
#include "CardTest.h"

#include "Vantro/Controls/Inspector/SpectrumCard.h"
#include "Vantro/Components/Theme.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/Palettes.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using namespace Vantro;
using CardProbe::named;
using ScopeKit::ScopeSetup;
using ScopeKit::SpectrumSettings;
using ScopeKit::WindowFunction;

using Change = std::function<void(SpectrumSettings&)>;

// The accessors look a control up by name on each call and return a reference, so a test can use
// them inside lambdas that run later.
class SpectrumCardTest : public CardTest<SpectrumCard> {
protected:
    QComboBox& picker(const char* name) { return *found(named<QComboBox>(card(), name), name); }
    QCheckBox& toggle(const char* name) { return *found(named<QCheckBox>(card(), name), name); }
    QSlider& floor() { return *found(named<QSlider>(card(), "Floor"), "Floor"); }

    // The floor's value text, and the resolution line.
    QString floorText() { return labelStarting("−"); }
    QString resolution() { return labelStarting("Resolution"); }

    // Changes the spectrum part of the setup and leaves the rest alone. The change is captured by
    // reference, so edit has to run it before returning.
    void writeSpectrum(const Change& change)
    {
        edit([&change](ScopeSetup& s) { change(s.spectrum); });
    }

private:
    template<typename Widget>
    static Widget* found(Widget* widget, const char* name)
    {
        // The expectation records which control is missing. The throw then ends the test, because
        // a reference cannot be returned from null and GoogleTest's fatal assertions work only in
        // functions returning void.
        EXPECT_NE(widget, nullptr) << "no control named " << name;
        if (!widget)
            throw std::runtime_error(name);
        return widget;
    }

    // Returns the first label with this beginning, or an empty string, which then fails the
    // caller's comparison. The floor text begins with the typographic minus sign, not a hyphen, so
    // the search has to use that character too.
    QString labelStarting(const QString& start)
    {
        for (QLabel* label : card().findChildren<QLabel*>())
            if (label->text().startsWith(start))
                return label->text();
        return {};
    }
};

} // namespace

// The pickers offer the sizes, windows, averages and peak counts in order; the
// controls show a new setup's values and carry their names.
TEST_F(SpectrumCardTest, ControlsShowTheDefaultsAndTheirNames)
{
    EXPECT_EQ(card().accessibleName(), "Spectrum (FFT)");
    EXPECT_EQ(CardProbe::items(picker("FFT size")),
              (QStringList{"1024", "2048", "4096", "8192", "16384", "32768", "65536"}));
    EXPECT_EQ(CardProbe::items(picker("Window")),
              (QStringList{"Hann", "Blackman-Harris", "Flat Top (levels)", "Rectangular"}));
    EXPECT_EQ(CardProbe::items(picker("Averaging")), (QStringList{"Off", "2", "4", "8", "16", "32"}));
    EXPECT_EQ(CardProbe::items(picker("Peak labels")), (QStringList{"None", "1", "2", "4", "6", "8"}));

    EXPECT_EQ(picker("FFT size").currentText(), "8192");
    EXPECT_EQ(picker("Window").currentText(), "Hann");
    EXPECT_EQ(picker("Averaging").currentText(), "Off");
    EXPECT_EQ(picker("Peak labels").currentText(), "4");
    EXPECT_FALSE(toggle("Peak hold").isChecked());
    EXPECT_TRUE(toggle("Log frequency axis").isChecked());
    EXPECT_EQ(floorText(), "−120.0 dBFS");
    // The resolution is the rate divided by the size: 48000 / 8192 = 5.859, shown with three
    // significant digits.
    EXPECT_EQ(resolution(), "Resolution 5.86 Hz per bin");
    // A slider position counts steps of 10 dB up from −160, so the default floor of −120 is
    // position 4.
    EXPECT_TRUE(floor().isEnabled());
    EXPECT_EQ(floor().maximum(), 14); // −160 to −20 in steps of 10
    EXPECT_EQ(CardProbe::unnamedFocusable(card()), QStringList());
}

// Each choice, click or slider key is one write of the setup with that one
// setting changed.
TEST_F(SpectrumCardTest, EachControlChangeIsOneSetupWrite)
{
    // The expected change is applied on top of the starting settings, so a case names just the
    // setting that the action should alter.
    struct Case {
        const char* name;
        Change before; // the stored settings the user starts from
        std::function<void()> act;
        Change expected;
    };
    const Change none = [](SpectrumSettings&) {};
    // The floor may rise to 20 dB below the top. With the default top, End reaches −20; with a top
    // of −40 it stops at −60. One arrow key moves the default −120 to −130 or −110. Averages of 3
    // match no item, so picking 32 there starts from an empty selection.
    const Case cases[] = {
        {"size 16384", none, [&] { CardProbe::pick(picker("FFT size"), "16384"); },
         [](SpectrumSettings& s) { s.size = 16384; }},
        {"size 1024", none, [&] { CardProbe::pick(picker("FFT size"), "1024"); },
         [](SpectrumSettings& s) { s.size = 1024; }},
        {"flat top", none, [&] { CardProbe::pick(picker("Window"), "Flat Top (levels)"); },
         [](SpectrumSettings& s) { s.window = WindowFunction::flatTop; }},
        {"rectangular", none, [&] { CardProbe::pick(picker("Window"), "Rectangular"); },
         [](SpectrumSettings& s) { s.window = WindowFunction::rectangular; }},
        {"averaging off stores 1", [](SpectrumSettings& s) { s.averages = 8; },
         [&] { CardProbe::pick(picker("Averaging"), "Off"); }, [](SpectrumSettings& s) { s.averages = 1; }},
        {"averaging 32 from 3", [](SpectrumSettings& s) { s.averages = 3; },
         [&] { CardProbe::pick(picker("Averaging"), "32"); }, [](SpectrumSettings& s) { s.averages = 32; }},
        {"no peak labels stores 0", none, [&] { CardProbe::pick(picker("Peak labels"), "None"); },
         [](SpectrumSettings& s) { s.peakLabels = 0; }},
        {"8 peak labels", none, [&] { CardProbe::pick(picker("Peak labels"), "8"); },
         [](SpectrumSettings& s) { s.peakLabels = 8; }},
        {"peak hold on", none, [&] { QTest::keyClick(&toggle("Peak hold"), Qt::Key_Space); },
         [](SpectrumSettings& s) { s.peakHold = true; }},
        {"linear axis", none,
         [&] {
             QCheckBox& box = toggle("Log frequency axis");
             // The click goes near the left edge, onto the check indicator. The centre of a wide
             // check box can lie past its text, where a click does not toggle it.
             QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
         },
         [](SpectrumSettings& s) { s.logFrequency = false; }},
        {"floor a step down", none, [&] { QTest::keyClick(&floor(), Qt::Key_Left); },
         [](SpectrumSettings& s) { s.floorDB = -130; }},
        {"floor a step up", none, [&] { QTest::keyClick(&floor(), Qt::Key_Right); },
         [](SpectrumSettings& s) { s.floorDB = -110; }},
        {"floor at its top", none, [&] { QTest::keyClick(&floor(), Qt::Key_End); },
         [](SpectrumSettings& s) { s.floorDB = -20; }},
        {"floor at its bottom", none, [&] { QTest::keyClick(&floor(), Qt::Key_Home); },
         [](SpectrumSettings& s) { s.floorDB = -160; }},
        {"floor below a lower top", [](SpectrumSettings& s) { s.topDB = -40; },
         [&] { QTest::keyClick(&floor(), Qt::Key_End); }, [](SpectrumSettings& s) { s.floorDB = -60; }},
    };
    // Each case starts again from this setup, so the cases do not depend on their order.
    const ScopeSetup initial = model().setup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopeSetup start = initial;
        c.before(start.spectrum);
        model().setSetup(start);
        ScopeSetup expected = start;
        c.expected(expected.spectrum);

        // The spy is created after the starting setup has been stored; otherwise that write would
        // be counted with the user's.
        QSignalSpy writes(&model(), &AppModel::setupChanged);
        c.act();
        EXPECT_EQ(writes.count(), 1);
        // Comparing the whole setup also catches an action that alters a setting other than its
        // own.
        EXPECT_EQ(model().setup(), expected);
    }
}

// A setting changed from the model shows in its control and writes nothing back.
TEST_F(SpectrumCardTest, ModelChangesShowWithoutEcho)
{
    struct Case {
        const char* name;
        Change change;
        std::function<void()> check;
    };
    // Unlike the user cases, these build on each other, and their order matters: the floor of −125
    // set by one case is still stored when the later case with a top of −150 expects to read it.
    const Case cases[] = {
        {"size 65536", [](SpectrumSettings& s) { s.size = 65536; },
         [&] {
             EXPECT_EQ(picker("FFT size").currentText(), "65536");
             // 48000 / 65536 is 0.732 Hz, and below 1 Hz the line changes to millihertz.
             EXPECT_EQ(resolution(), "Resolution 732 mHz per bin");
         }},
        {"size 1024", [](SpectrumSettings& s) { s.size = 1024; },
         [&] {
             EXPECT_EQ(picker("FFT size").currentText(), "1024");
             EXPECT_EQ(resolution(), "Resolution 46.9 Hz per bin");
         }},
        {"window", [](SpectrumSettings& s) { s.window = WindowFunction::blackmanHarris; },
         [&] { EXPECT_EQ(picker("Window").currentText(), "Blackman-Harris"); }},
        {"averages 16", [](SpectrumSettings& s) { s.averages = 16; },
         [&] { EXPECT_EQ(picker("Averaging").currentText(), "16"); }},
        {"averages 3, no item", [](SpectrumSettings& s) { s.averages = 3; },
         [&] { EXPECT_EQ(picker("Averaging").currentIndex(), -1); }},
        {"peak labels 7, no item", [](SpectrumSettings& s) { s.peakLabels = 7; },
         [&] { EXPECT_EQ(picker("Peak labels").currentIndex(), -1); }},
        {"no peak labels", [](SpectrumSettings& s) { s.peakLabels = 0; },
         [&] { EXPECT_EQ(picker("Peak labels").currentText(), "None"); }},
        {"peak hold", [](SpectrumSettings& s) { s.peakHold = true; },
         [&] { EXPECT_TRUE(toggle("Peak hold").isChecked()); }},
        {"linear axis", [](SpectrumSettings& s) { s.logFrequency = false; },
         [&] { EXPECT_FALSE(toggle("Log frequency axis").isChecked()); }},
        {"floor -60", [](SpectrumSettings& s) { s.floorDB = -60; },
         [&] {
             EXPECT_EQ(floorText(), "−60.0 dBFS");
             // −60 lies 100 dB above −160, which makes ten steps.
             EXPECT_EQ(floor().value(), 10);
         }},
        {"floor between steps", [](SpectrumSettings& s) { s.floorDB = -125; },
         [&] { EXPECT_EQ(floorText(), "−125.0 dBFS"); }},
        {"top -40", [](SpectrumSettings& s) { s.topDB = -40; },
         [&] {
             EXPECT_TRUE(floor().isEnabled());
             // The floor has to stay 20 dB below the top, so a top of −40 ends the slider at −60,
             // position 10.
             EXPECT_EQ(floor().maximum(), 10);
         }},
        {"top below -140", [](SpectrumSettings& s) { s.topDB = -150; },
         [&] {
             // A top of −150 would limit the floor to −170, below the slider's lowest value. With
             // no position left the slider is disabled, while the text goes on showing the stored
             // floor.
             EXPECT_FALSE(floor().isEnabled());
             EXPECT_EQ(floorText(), "−125.0 dBFS");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy is taken from the model's current setup, which carries over the changes of the
        // cases before.
        ScopeSetup written = model().setup();
        c.change(written.spectrum);
        QSignalSpy writes(&model(), &AppModel::setupChanged);
        model().setSetup(written);
        // The one change counted is the write just made. A control that answered its own update
        // with a write would raise the count to 2.
        EXPECT_EQ(writes.count(), 1);
        EXPECT_EQ(model().setup(), written);
        c.check();
    }
}

// Averages of 3 and a floor between the slider's steps stay in force while the
// user changes other settings, also with the floor slider disabled.
TEST_F(SpectrumCardTest, ValuesNoControlShowsStayStored)
{
    // None of these values can be selected: 3 averages and 5 peak labels have no item, and −125
    // falls between two slider positions. A card that wrote back what its controls show would lose
    // them on the next change.
    writeSpectrum([](SpectrumSettings& s) {
        s.averages = 3;
        s.peakLabels = 5;
        s.floorDB = -125;
    });
    CardProbe::pick(picker("Window"), "Rectangular");
    QTest::keyClick(&toggle("Peak hold"), Qt::Key_Space);
    // The low top disables the floor slider before the last pick, so that pick tests a write made
    // in this state.
    writeSpectrum([](SpectrumSettings& s) { s.topDB = -150; });
    CardProbe::pick(picker("FFT size"), "2048");

    // The three values set at the start must have survived, next to the three settings the user
    // changed.
    const SpectrumSettings& stored = model().setup().spectrum;
    EXPECT_EQ(stored.averages, 3);
    EXPECT_EQ(stored.peakLabels, 5);
    EXPECT_EQ(stored.floorDB, -125);
    EXPECT_EQ(stored.window, WindowFunction::rectangular);
    EXPECT_TRUE(stored.peakHold);
    EXPECT_EQ(stored.size, 2048);
    EXPECT_EQ(picker("Averaging").currentIndex(), -1);
}

// The resolution line follows the rate of each new source, which no signal of
// the model announces but the input state that comes with it.
TEST_F(SpectrumCardTest, ResolutionFollowsTheSourceRate)
{
    TestSupport::TempDir folder;
    TestSupport::soxEncode(TestSupport::toneMix(1, 44100, 0.5), 44100, {"-b", "16"}, folder / "cd.wav");
    TestSupport::soxEncode(TestSupport::toneMix(2, 96000, 0.5), 96000, {"-b", "24"}, folder / "hd.wav");
    struct Case {
        const char* file;
        int size;
        const char* expected;
    };
    // The values follow from rate / size: 44100 / 8192 = 5.38, 44100 / 65536 = 0.673 and 96000 /
    // 1024 = 93.75, shown as 93.8.
    const Case cases[] = {
        {"cd.wav", 8192, "Resolution 5.38 Hz per bin"},
        {"cd.wav", 65536, "Resolution 673 mHz per bin"},
        {"hd.wav", 1024, "Resolution 93.8 Hz per bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        model().selectSource(InputSource::file(folder / c.file));
        // Running alone is not enough, since the previous source may still be running. The text
        // has to name the new file before the resolution is read.
        ASSERT_TRUE(waitFor([&] { return model().inputState().isRunning() && model().inputState().text == c.file; }));
        writeSpectrum([&](SpectrumSettings& s) { s.size = c.size; });
        EXPECT_EQ(resolution(), c.expected);
    }
    model().selectSource(InputSource::demo());
    // The last file ran at 96000, so a rate of 48000 shows that the switch has happened. The size
    // is still 1024 from the last case, which gives 46.875, shown as 46.9.
    ASSERT_TRUE(waitFor([&] { return model().inputState().rate == 48000; }));
    EXPECT_EQ(resolution(), "Resolution 46.9 Hz per bin");
}

// Syncing updates the controls in place: a thousand setup writes, the card's
// own included, create and destroy nothing.
TEST_F(SpectrumCardTest, SetupWritesCreateNoWidget)
{
    // Events left over from building the card are handled first, so that their effects do not
    // count as changes made by the loop.
    QCoreApplication::processEvents();
    // The list holds pointers, so the comparison at the end can notice a replaced object as well
    // as a different number of them.
    const QList<QObject*> before = CardChecks::descendants(card());
    for (int i = 0; i < 1000; ++i) {
        writeSpectrum([i](SpectrumSettings& s) {
            // The remainder runs from 0 to 14 and so takes the floor through all the slider's
            // positions, −160 to −20. The averages run from 1 to 5 and include 3 and 5, which have
            // no item.
            s.floorDB = -160 + 10 * (i % 15);
            s.size = SpectrumSettings::sizes[i % SpectrumSettings::sizes.size()];
            s.averages = 1 + i % 5;
        });
        // These ten key presses make the card itself write. They come with the floor at position
        // 0, 10 or 5, so the slider has room to move right.
        if (i % 100 == 0)
            QTest::keyClick(&floor(), Qt::Key_Right);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(CardChecks::descendants(card()), before);
}

// The card washed and bordered in purple, in a light and a dark desktop palette.
TEST_F(SpectrumCardTest, Pictures)
{
    writeSpectrum([](SpectrumSettings& s) {
        s.averages = 8;
        s.peakHold = true;
    });
    for (const auto& [palette, name] : {std::pair{TestSupport::lightPalette(), "spectrum-light"},
                                        std::pair{TestSupport::darkPalette(), "spectrum-dark"}}) {
        SCOPED_TRACE(name);
        // The palette is in force before the card is built and, being declared first, stays so
        // until the card is destroyed.
        TestSupport::PaletteScope theme(palette);
        SpectrumCard shown(model());
        shown.resize(CardChecks::cardWidth, shown.sizeHint().height());
        shown.show();
        QCoreApplication::processEvents();
        const QImage picture = shown.grab().toImage();
        const QColor purple = Theme::purple().in(palette);
        const QColor window = palette.color(QPalette::Window);
        const auto over = [&](double opacity) { return CardChecks::over(window, purple, opacity); };
        // A difference of 2 per channel is allowed for rounding in the blends.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
                   && std::abs(a.blue() - b.blue()) <= 2;
        };
        // The sample lies 5 pixels in at half the height, inside the border and on the plain wash.
        const QColor wash = picture.pixelColor(5, picture.height() / 2);
        // The 1-pixel border lies on the outer half pixel of the wash.
        const QColor border = picture.pixelColor(picture.width() / 2, 0);
        // The top row has half a pixel of the 0.07 wash under a border of 0.22. What shows through
        // is 0.78 × 0.965 = 0.753, so the two together act like a single layer of about 0.247.
        const double borderOpacity = 1 - (1 - 0.22) * (1 - 0.07 / 2);
        EXPECT_TRUE(near(wash, over(0.07))) << wash.name().toStdString() << " " << over(0.07).name().toStdString();
        EXPECT_TRUE(near(border, over(borderOpacity)))
            << border.name().toStdString() << " " << over(borderOpacity).name().toStdString();
        TestSupport::screenshot(shown, name);
    }
}
