#include "SonivetKit/ReportPdf.h"

#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <QGuiApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include <ctime>
#include <iomanip>
#include <sstream>

using namespace SonivetKit;
using TestSupport::run;

namespace {

// pdftotext turns "fi" and "ff" into single ligature characters in some fonts.
std::string withoutLigatures(std::string text)
{
    for (auto [ligature, letters] : {std::pair{"\uFB00", "ff"}, {"\uFB01", "fi"}, {"\uFB02", "fl"}}) {
        for (size_t at; (at = text.find(ligature)) != std::string::npos;)
            text.replace(at, std::string_view(ligature).size(), letters);
    }
    return text;
}

class ReportPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QGuiApplication::instance())
            return;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "ReportPdfTest";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }

    // Writes the report and returns pdfinfo's and pdftotext's views of it.
    struct Read {
        std::string info;
        std::string text;
    };
    Read write(const std::vector<ReportRow>& rows, const DeliverySpec& preset = DeliverySpec::ebuR128(),
               std::chrono::system_clock::time_point date = std::chrono::system_clock::now())
    {
        std::string bytes = Report::pdf(rows, preset, "Loudness report: " + preset.name, "Sonivet", date);
        auto file = dir / "report.pdf";
        TestSupport::writeFile(file, bytes);
        return {run({"pdfinfo", file.string()}).out, withoutLigatures(run({"pdftotext", "-layout", file.string(), "-"}).out)};
    }

    TestSupport::TempDir dir;
};

ReportRow measured(const std::string& name, double integrated, double truePeak)
{
    LoudnessResult result;
    result.integrated = integrated;
    result.truePeak = truePeak;
    result.samplePeak = truePeak - 0.5;
    result.loudnessRange = 4.2;
    result.maxShortTerm = integrated + 3;
    result.maxMomentary = integrated + 5;
    result.duration = 60;
    result.sampleRate = 48000;
    result.channels = 2;
    return {name, "/music", "WAV · 24-bit · 48 kHz · stereo", result, std::nullopt, std::nullopt};
}

std::vector<ReportRow> passingRows(int count)
{
    std::vector<ReportRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(measured("track" + std::to_string(i + 1) + ".wav", -23.0, -3.0));
    return rows;
}

// The value of one "Key:   value" line of pdfinfo's output.
std::string infoField(const std::string& info, const std::string& key)
{
    auto at = info.find(key + ":");
    if (at == std::string::npos)
        return "";
    auto start = info.find_first_not_of(' ', at + key.size() + 1);
    return info.substr(start, info.find('\n', start) - start);
}

} // namespace

TEST_F(ReportPdf, PagesHoldTwentyTwoThenTwentySevenRows)
{
    struct Case { int rows; const char* pages; } cases[] = {
        {0, "1"}, {1, "1"}, {22, "1"}, {23, "2"}, {49, "2"}, {50, "3"},
    };
    for (auto c : cases) {
        Read pdf = write(passingRows(c.rows));
        EXPECT_EQ(infoField(pdf.info, "Pages"), c.pages) << c.rows << " rows";
        EXPECT_EQ(infoField(pdf.info, "Page size"), "792 x 612 pts (letter)");
        if (c.rows == 23) {
            EXPECT_NE(pdf.text.find("Loudness report: EBU R 128 (continued)"), std::string::npos);
            EXPECT_NE(pdf.text.find("track23.wav"), std::string::npos);
            EXPECT_NE(pdf.text.find("Sonivet · page 2 of 2"), std::string::npos);
        }
    }
}

TEST_F(ReportPdf, HeaderNamesThePresetItsRuleAndTheTotals)
{
    Read empty = write({});
    EXPECT_EQ(infoField(empty.info, "Title"), "Loudness report: EBU R 128");
    EXPECT_EQ(infoField(empty.info, "Creator"), "Sonivet");
    EXPECT_NE(empty.text.find("EBU R 128: −23.0 LUFS ±0.5 LU, true peak ≤ −1.0 dBTP"), std::string::npos)
        << empty.text;
    EXPECT_NE(empty.text.find("0 files: 0 pass, 0 fail ·"), std::string::npos);
    EXPECT_NE(empty.text.find("No files."), std::string::npos);
    EXPECT_NE(empty.text.find("Sonivet · page 1 of 1"), std::string::npos);

    ReportRow waiting{"waiting.wav", "/music", "", std::nullopt, std::nullopt, std::nullopt};
    Read two = write({measured("a.wav", -23.0, -3.0), waiting});
    EXPECT_NE(two.text.find("2 files: 1 pass, 0 fail, 1 without a reading ·"), std::string::npos) << two.text;

    Read one = write(passingRows(1));
    EXPECT_NE(one.text.find("1 file: 1 pass, 0 fail ·"), std::string::npos);

    Read caution = write(passingRows(1), DeliverySpec::atscA85());
    EXPECT_NE(caution.text.find("Check before relying"), std::string::npos);
}

TEST_F(ReportPdf, DateUnderTheCLocaleHasNoSeconds)
{
    using namespace std::chrono;
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    const system_clock::time_point date = sys_days{2026y / March / 4} + 12h + 34min + 56s;
    Read pdf = write({}, DeliverySpec::ebuR128(), date);
    QLocale::setDefault(before);

    const std::time_t seconds = system_clock::to_time_t(date);
    std::tm local{};
    localtime_r(&seconds, &local);
    std::ostringstream expected;
    expected.imbue(std::locale::classic());
    expected << "0 files: 0 pass, 0 fail · " << std::put_time(&local, "%A, ") << local.tm_mday
             << std::put_time(&local, " %B %Y %H:%M") << '\n';
    EXPECT_NE(pdf.text.find(expected.str()), std::string::npos) << expected.str() << pdf.text;
}

TEST_F(ReportPdf, CellsShowSignedNumbersVerdictsAndFixes)
{
    ReportRow loud = measured("loud.wav", -9.96, 0.3);
    ReportRow quiet = measured("quiet.wav", -24.0, -3.0);
    quiet.fix = "q2.wav";
    ReportRow broken{"broken.wav", "/music", "", std::nullopt, std::string("Can't open x."), std::nullopt};
    ReportRow waiting{"waiting.wav", "/music", "", std::nullopt, std::nullopt, std::nullopt};
    Read pdf = write({loud, quiet, broken, waiting});

    auto line = [&](const std::string& name) {
        auto at = pdf.text.find(name);
        return at == std::string::npos ? std::string() : pdf.text.substr(at, pdf.text.find('\n', at) - at);
    };
    // Signed one-decimal numbers with U+2212, a plus only on Diff. and True peak;
    // a long Result is cut with an ellipsis.
    EXPECT_NE(line("loud.wav").find("−10.0"), std::string::npos) << line("loud.wav");
    EXPECT_NE(line("loud.wav").find("+13.0"), std::string::npos);
    EXPECT_NE(line("loud.wav").find("+0.3"), std::string::npos);
    EXPECT_NE(line("loud.wav").find("Fail: 13.0 LU too loud; true peak"), std::string::npos);
    EXPECT_NE(line("loud.wav").find("…"), std::string::npos);
    EXPECT_NE(line("quiet.wav").find("Fail: 1.0 LU too quiet · Fix: q2.wav"), std::string::npos)
        << line("quiet.wav");
    EXPECT_NE(line("broken.wav").find("Error: Can't open x."), std::string::npos);
    std::string waitingLine = line("waiting.wav");
    size_t dashes = 0;
    for (size_t at = 0; (at = waitingLine.find("—", at)) != std::string::npos; at += 1)
        ++dashes;
    EXPECT_EQ(dashes, 6u) << waitingLine;  // five numbers and the Result cell
}
