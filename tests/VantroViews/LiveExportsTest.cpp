#include "Vantro/Displays/DisplayPalette.h"

#include "DemoModel.h"
#include "ScopeKit/BodePlan.h"
#include "Vantro/Export/ReportView.h"
#include "tests/support/CSV.h"
#include "tests/support/LockedFolder.h"
#include "tests/support/Palettes.h"
#include "tests/support/Process.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <ctime>
#include <fstream>

using Desktop::ContentType;
using Vantro::AppModel;
namespace Palette = Vantro::DisplayPalette;

namespace {

using Export = void (AppModel::*)();

// A save panel that answers with a path in a temporary folder, or cancels,
// and remembers what it was asked.
struct ScriptedPanel {
    std::vector<std::pair<ContentType, std::string>> asked;
    std::optional<std::filesystem::path> answer;

    void install(AppModel& model)
    {
        model.panels.save = [this](ContentType type, const std::string& name) {
            asked.emplace_back(type, name);
            return answer;
        };
    }
};

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Our tables end lines with a line feed; the strict reader wants CR LF.
TestSupport::CSVTable parse(std::string text)
{
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return TestSupport::parseCSV(crlf);
}

// The time zone for a scope, the process's clock functions told at once.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
    {
        if (const char* before = std::getenv("TZ"))
            before_ = before;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope()
    {
        if (before_)
            setenv("TZ", before_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> before_;
};

class LiveExportsTest : public DemoModelTest {
protected:
    void SetUp() override
    {
        DemoModelTest::SetUp();
        panel.install(model());
    }

    // Runs an export into `file` of the temporary folder.
    std::filesystem::path exportTo(Export export_, const char* file)
    {
        panel.answer = folder.path() / file;
        (model().*export_)();
        return *panel.answer;
    }

    void waitForFrame()
    {
        ASSERT_TRUE(waitFor([this] { return model().engine().acquirer.frame().has_value(); }));
    }

    void waitForSpectrum()
    {
        // Spectra are computed for the spectrum displays, none of which is shown
        // here, and only once the ring holds a whole transform's samples.
        waitForFrame();
        ASSERT_TRUE(waitFor(
            [this] {
                model().engine().updateSpectrum(model().setup().spectrum);
                return !model().engine().spectra().empty();
            },
            10000));
    }

    TestSupport::TempDir folder;
    ScriptedPanel panel;
};

} // namespace

// Before there is anything to export, each export that needs something says so
// without opening a panel; a cancelled panel writes nothing and leaves the notice.
TEST(LiveExports, RefusalsComeBeforeAnyPanel)
{
    AppModel model(false);
    ScriptedPanel panel;
    panel.install(model);
    const struct {
        Export export_;
        const char* notice;
    } cases[] = {
        {&AppModel::exportBodeCSV, "Run a Bode sweep first."},
        {&AppModel::exportTraceCSV, "Nothing on screen to export yet."},
        {&AppModel::exportSpectrumCSV, "Show the spectrum first (Scope and spectrum, or Spectrum), then export it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        (model.*c.export_)();
        EXPECT_EQ(model.notice(), QString(c.notice));
    }
    EXPECT_TRUE(panel.asked.empty());

    TestSupport::TempDir folder;
    model.setNotice(QStringLiteral("before"));
    model.setBodePoints({ScopeKit::BodePoint{1000, -3, 45, -20, true}});
    for (Export export_ : {&AppModel::exportBodeCSV, &AppModel::exportImage, &AppModel::exportMeasurementsCSV,
                           &AppModel::exportPDFReport})
        (model.*export_)();
    EXPECT_EQ(panel.asked.size(), 4u);
    EXPECT_EQ(model.notice(), QStringLiteral("before"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// The report's settings line names each trigger mode, the source as a channel
// number and a zero holdoff as zero seconds.
TEST(LiveExports, ReportSettingsLine)
{
    using ScopeKit::TriggerMode;
    const struct {
        TriggerMode mode;
        int source;
        double secondsPerDivision, holdoff;
        int size;
        const char* line;
    } cases[] = {
        {TriggerMode::auto_, 0, 0.001, 0, 8192, "1.00 ms/div · trigger Auto, channel 1, holdoff 0 s · FFT 8192"},
        {TriggerMode::normal, 1, 0.5, 0.0025, 1024, "500 ms/div · trigger Normal, channel 2, holdoff 2.50 ms · FFT 1024"},
        {TriggerMode::single, 0, 2e-5, 1, 65536, "20.0 µs/div · trigger Single, channel 1, holdoff 1.00 s · FFT 65536"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScopeKit::ScopeSetup setup(QStringLiteral("Setup"));
        setup.trigger.mode = c.mode;
        setup.trigger.source = c.source;
        setup.trigger.holdoff = c.holdoff;
        setup.timebase.secondsPerDivision = c.secondsPerDivision;
        setup.spectrum.size = c.size;
        EXPECT_EQ(Vantro::reportSettingsLine(setup), QString(c.line));
    }
}

// Each kind's default name: product, kind and the time in UTC with dots for
// colons, whatever the local zone, with the type's extension.
TEST_F(LiveExportsTest, DefaultNamesAreInUTC)
{
    ZoneScope tokyo("Asia/Tokyo");
    waitForSpectrum();
    model().setBodePoints({ScopeKit::BodePoint{1000, -3, 45, -20, true}});
    panel.answer.reset();
    const struct {
        Export export_;
        const char* kind;
        ContentType type;
        const char* extension;
    } cases[] = {
        {&AppModel::exportBodeCSV, "bode", ContentType::commaSeparatedText, "csv"},
        {&AppModel::exportImage, "image", ContentType::png, "png"},
        {&AppModel::exportTraceCSV, "trace", ContentType::commaSeparatedText, "csv"},
        {&AppModel::exportSpectrumCSV, "spectrum", ContentType::commaSeparatedText, "csv"},
        {&AppModel::exportMeasurementsCSV, "measurements", ContentType::commaSeparatedText, "csv"},
        {&AppModel::exportPDFReport, "report", ContentType::pdf, "pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        panel.asked.clear();
        const auto before = QDateTime::currentDateTimeUtc().addSecs(-1);
        (model().*c.export_)();
        const auto after = QDateTime::currentDateTimeUtc().addSecs(1);
        ASSERT_EQ(panel.asked.size(), 1u);
        EXPECT_EQ(panel.asked[0].first, c.type);
        const QString name = QString::fromStdString(panel.asked[0].second);
        const auto match =
            QRegularExpression(QStringLiteral("^Sonivet %1 (\\d{4}-\\d\\d-\\d\\dT\\d\\d\\.\\d\\d\\.\\d\\d)\\.%2$")
                                   .arg(c.kind, c.extension))
                .match(name);
        ASSERT_TRUE(match.hasMatch()) << name.toStdString();
        auto time = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd'T'HH.mm.ss"));
        time.setTimeSpec(Qt::UTC);
        EXPECT_TRUE(before <= time && time <= after) << name.toStdString();
    }
}

// The tables read back: the Bode points in order, the trace in FS and then in
// volts with the probe and inversion, the spectrum's columns, and the
// measurements' channel columns as the channels are measured.
TEST_F(LiveExportsTest, CSVsReadBack)
{
    model().setBodePoints({ScopeKit::BodePoint{100, -0.5, -10, -20, true},
                           ScopeKit::BodePoint{1000, -3, std::nullopt, -20, false}});
    const auto bode = parse(readFile(exportTo(&AppModel::exportBodeCSV, "b.csv")));
    EXPECT_EQ(model().notice(), QStringLiteral("Saved b.csv."));
    ASSERT_EQ(bode.size(), 3u);
    EXPECT_EQ(bode[0], (std::vector<std::string>{"frequency_hz", "gain_db", "phase_deg", "level_dbfs", "valid"}));
    EXPECT_EQ(bode[1][0], "100");
    EXPECT_EQ(bode[2][2], "");

    waitForFrame();
    {
        const auto trace = parse(readFile(exportTo(&AppModel::exportTraceCSV, "t.csv")));
        ASSERT_GE(trace.size(), 3u);
        EXPECT_TRUE(trace[0][0].starts_with("# Sonivet · Demo signal · ")) << trace[0][0];
        EXPECT_EQ(trace[1], (std::vector<std::string>{"time_s", "Channel 1 (FS)", "Channel 2 (FS)"}));
    }
    model().setRunning(false); // the frame stays as it is
    const auto frame = *model().engine().acquirer.frame();
    model().storeCalibration(0, ScopeKit::ChannelCalibration{2.0, 10});
    auto setup = model().setup();
    setup.channels[0].invert = true;
    model().setSetup(setup);
    const auto trace = parse(readFile(exportTo(&AppModel::exportTraceCSV, "v.csv")));
    ASSERT_EQ(trace.size(), frame.sampleCount() + 2);
    EXPECT_EQ(trace[1][1], "Channel 1 (V)");
    for (std::size_t i : {std::size_t(0), frame.sampleCount() / 2, frame.sampleCount() - 1})
        EXPECT_NEAR(std::stod(trace[i + 2][1]), -20.0 * frame.channels[0][i], 1e-6);

    waitForSpectrum();
    const auto spectrum = parse(readFile(exportTo(&AppModel::exportSpectrumCSV, "s.csv")));
    EXPECT_EQ(spectrum[0], (std::vector<std::string>{"frequency_hz", "Channel 1 (dBFS)", "Channel 2 (dBFS)"}));
    EXPECT_EQ(spectrum.size(), model().engine().spectra()[0].size() + 1);

    const struct {
        bool first, second;
        std::vector<std::string> header;
    } columns[] = {
        {true, true, {"Measurement", "Channel 1", "Channel 2"}},
        {false, true, {"Measurement", "Channel 2"}},
        {false, false, {"Measurement", "Channel 1"}},
    };
    for (const auto& c : columns) {
        SCOPED_TRACE(c.header.back());
        setup = model().setup();
        setup.channels[0].enabled = c.first;
        setup.channels[1].enabled = c.second;
        model().setSetup(setup);
        const auto table = parse(readFile(exportTo(&AppModel::exportMeasurementsCSV, "m.csv")));
        ASSERT_EQ(table.size(), 11u);
        EXPECT_EQ(table[0], c.header);
        for (const auto& row : table)
            EXPECT_EQ(row.size(), c.header.size());
    }
}

// The image is 2400 × 1400 on the display background, with the trace's colour
// in each display mode that draws one.
TEST_F(LiveExportsTest, ImageShowsTheDisplayMode)
{
    waitForSpectrum();
    using ScopeKit::DisplayMode;
    const std::pair<DisplayMode, QColor> cases[] = {
        {DisplayMode::scope, Palette::channel1()},
        {DisplayMode::spectrum, Palette::channel1()},
        {DisplayMode::xy, Palette::levelCursor()},
        {DisplayMode::bode, Palette::channel1()},
    };
    model().setBodePoints({ScopeKit::BodePoint{100, 0, -6, -20, true}, ScopeKit::BodePoint{1000, -3, -45, -20, true},
                           ScopeKit::BodePoint{10000, -20, -84, -20, true}});
    for (const auto& [mode, trace] : cases) {
        SCOPED_TRACE(int(mode));
        auto setup = model().setup();
        setup.display = mode;
        model().setSetup(setup);
        const QImage image(QString::fromStdString(exportTo(&AppModel::exportImage, "d.png").string()));
        EXPECT_EQ(model().notice(), QStringLiteral("Saved d.png."));
        ASSERT_EQ(image.size(), QSize(2400, 1400));
        for (QPoint corner : {QPoint(0, 0), QPoint(2399, 0), QPoint(0, 1399), QPoint(2399, 1399)})
            EXPECT_EQ(image.pixelColor(corner).rgb(), Palette::background().rgb());
        int traced = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                traced += image.pixelColor(x, y).rgb() == trace.rgb();
        EXPECT_GT(traced, 50);
    }
}

// One US Letter page with the report's texts, white under a dark palette
// while its pictures keep the display background.
TEST_F(LiveExportsTest, ReportIsOneLetterPage)
{
    if (!TestSupport::haveProgram("pdfinfo"))
        GTEST_SKIP() << "poppler-utils are not installed";
    TestSupport::PaletteScope dark(TestSupport::darkPalette());
    waitForSpectrum();
    model().setBodePoints({ScopeKit::BodePoint{100, 0, -6, -20, true}, ScopeKit::BodePoint{1000, -3, -45, -20, true},
                           ScopeKit::BodePoint{10000, -20, -84, -20, true}});
    model().storeCalibration(1, ScopeKit::ChannelCalibration{1.5, 10});
    const auto pdf = exportTo(&AppModel::exportPDFReport, "r.pdf").string();
    EXPECT_EQ(model().notice(), QStringLiteral("Saved r.pdf."));

    const auto info = QString::fromStdString(TestSupport::run({"pdfinfo", pdf}).out);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("\\nPages: +1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("\\nPage size: +612 x 792 pts"))))
        << info.toStdString();

    const auto text = TestSupport::run({"pdftotext", "-layout", pdf, "-"}).out;
    for (const char* expected : {
             "Sonivet report", "Input: Demo signal, 48.0 kHz", "/div · trigger Auto, channel 1, hold",
             "Channel 1: not calibrated (readings in FS), probe ×1.00",
             "Channel 2: calibrated, 1.50 V peak at full scale, probe ×10.0", "Measurement", "Channel 2",
             "Voltages are only as accurate as the calibration", "−3 dB 1.00 kHz"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    const auto png = folder.path() / "page";
    ASSERT_EQ(TestSupport::run({"pdftoppm", "-r", "72", "-png", "-singlefile", pdf, png.string()}).exitCode, 0);
    const QImage page(QString::fromStdString(png.string() + ".png"));
    ASSERT_EQ(page.size(), QSize(612, 792));
    for (QPoint margin : {QPoint(2, 2), QPoint(609, 789), QPoint(12, 400)})
        EXPECT_EQ(page.pixelColor(margin).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(page.pixelColor(300, 250).rgb(), Palette::background().rgb()); // inside the scope picture
    TestSupport::screenshot(page, "live-report");
}

namespace {

struct Word {
    QRectF box;
    QString text;
};

// The words of a PDF page with their boxes, as poppler's reader finds them.
std::vector<Word> pdfWords(const std::string& pdf)
{
    const QString html = QString::fromStdString(TestSupport::run({"pdftotext", "-bbox", pdf, "-"}).out);
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> words;
    for (const auto& m : word.globalMatch(html))
        words.push_back({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                         m.captured(5)});
    return words;
}

// The pictures of a page rendered at 72 dpi, top to bottom: the runs of the
// display background down the column just inside the left margin, each with
// the run of it along its second row.
std::vector<QRect> pictureFrames(const QImage& page)
{
    const QRgb background = Palette::background().rgb();
    std::vector<QRect> frames;
    const int x = 25;
    for (int y = 0; y < page.height(); ++y) {
        if (page.pixel(x, y) != background)
            continue;
        int bottom = y;
        while (bottom + 1 < page.height() && page.pixel(x, bottom + 1) == background)
            ++bottom;
        int right = x;
        while (right + 1 < page.width() && page.pixel(right + 1, y + 1) == background)
            ++right;
        frames.emplace_back(QPoint(x - 1, y), QPoint(right, bottom));
        y = bottom;
    }
    return frames;
}

} // namespace

// With the scope, spectrum and Bode pictures the page is full: each picture
// keeps its proportions at a readable size, and no word prints over another.
TEST_F(LiveExportsTest, ReportPicturesKeepTheirProportions)
{
    if (!TestSupport::haveProgram("pdftoppm"))
        GTEST_SKIP() << "poppler-utils are not installed";
    waitForSpectrum();
    std::vector<ScopeKit::BodePoint> points;
    for (double f : ScopeKit::BodePlan().frequencies(48000)) {
        const double r = f / 1000;
        points.push_back({f, -10 * std::log10(1 + r * r), -std::atan(r) * 180 / std::numbers::pi, -20, true});
    }
    model().setBodePoints(points);
    const auto pdf = exportTo(&AppModel::exportPDFReport, "full.pdf").string();

    const auto png = folder.path() / "full";
    ASSERT_EQ(TestSupport::run({"pdftoppm", "-r", "72", "-png", "-singlefile", pdf, png.string()}).exitCode, 0);
    const QImage page(QString::fromStdString(png.string() + ".png"));
    TestSupport::screenshot(page, "live-report-full");
    const std::vector<QRect> frames = pictureFrames(page);
    const QSizeF natural[] = {{564, 260}, {564, 150}, {564, 170}};
    ASSERT_EQ(frames.size(), std::size(natural));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const QSizeF size = frames[i].size();
        EXPECT_NEAR(size.width() / size.height(), natural[i].width() / natural[i].height(),
                    0.04 * natural[i].width() / natural[i].height());
        EXPECT_GE(size.height(), 0.75 * natural[i].height() - 2);
        EXPECT_LE(frames[i].bottom(), 792 - 24);
    }

    std::vector<Word> words = pdfWords(pdf);
    const auto has = [&](const QString& text) {
        return std::ranges::any_of(words, [&](const Word& w) { return w.text == text; });
    };
    for (const char* expected : {"dBFS", "Hz", "dB", "°", "−3", "Measurement", "THD+N", "Voltages"})
        EXPECT_TRUE(has(QString::fromUtf8(expected))) << expected;
    // The scope's channel markers sit on their channels' positions, both at 0 here: they mark, not label.
    std::erase_if(words, [](const Word& w) { return w.text == "1" || w.text == "2"; });
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t j = i + 1; j < words.size(); ++j) {
            const QRectF overlap = words[i].box.intersected(words[j].box);
            EXPECT_FALSE(overlap.width() > 0.5 && overlap.height() > 1.5)
                << words[i].text.toStdString() << " and " << words[j].text.toStdString();
        }
}

// A sweep belongs to the source it measured: the report of another source
// leaves it out, and the report of its own source shows it again.
TEST_F(LiveExportsTest, ReportLeavesOutTheSweepOfAnotherSource)
{
    if (!TestSupport::haveProgram("pdftotext"))
        GTEST_SKIP() << "poppler-utils are not installed";
    waitForFrame();
    model().setBodePoints({ScopeKit::BodePoint{100, 0, -6, -20, true}, ScopeKit::BodePoint{1000, -3, -45, -20, true},
                           ScopeKit::BodePoint{10000, -20, -84, -20, true}});
    const auto reportText = [&] {
        return TestSupport::run({"pdftotext", "-layout", exportTo(&AppModel::exportPDFReport, "s.pdf").string(), "-"})
            .out;
    };
    EXPECT_NE(reportText().find("−3 dB 1.00 kHz"), std::string::npos);
    const Vantro::InputSource demo = model().source();
    model().setSource(Vantro::InputSource::file("/music/take.mp3"));
    EXPECT_EQ(reportText().find("−3 dB"), std::string::npos);
    model().setSource(demo);
    EXPECT_NE(reportText().find("−3 dB 1.00 kHz"), std::string::npos);
}

// A folder that cannot be written: the notice says why, and the file already
// there stays byte for byte.
TEST_F(LiveExportsTest, FailuresLeaveTheOldFile)
{
    waitForFrame();
    model().setBodePoints({ScopeKit::BodePoint{1000, -3, 45, -20, true}});
    const struct {
        Export export_;
        const char* file;
    } cases[] = {
        {&AppModel::exportBodeCSV, "old.csv"},
        {&AppModel::exportImage, "old.png"},
        {&AppModel::exportPDFReport, "old.pdf"},
    };
    for (const auto& c : cases) {
        std::ofstream(folder.path() / c.file) << "old contents";
    }
    TestSupport::LockedFolder locked(folder.path());
    if (!locked.locked)
        GTEST_SKIP() << "the folder cannot be locked here";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        model().setNotice(std::nullopt);
        exportTo(c.export_, c.file);
        ASSERT_TRUE(model().notice());
        EXPECT_TRUE(model().notice()->startsWith(QStringLiteral("Couldn’t save %1: ").arg(c.file)))
            << model().notice()->toStdString();
        EXPECT_GT(model().notice()->size(), QStringLiteral("Couldn’t save %1: ").arg(c.file).size());
        EXPECT_EQ(readFile(folder.path() / c.file), "old contents");
    }
}
