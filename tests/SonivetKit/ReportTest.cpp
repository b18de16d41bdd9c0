#include "SonivetKit/FixPlan.h"
#include "SonivetKit/LimitReport.h"
#include "SonivetKit/Report.h"
#include "tests/support/CSV.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace SonivetKit;

namespace {

using Table = TestSupport::CSVTable;
using TestSupport::parseCSV;

LoudnessResult fullReading(double integrated, double truePeak)
{
    LoudnessResult r;
    r.integrated = integrated;
    r.loudnessRange = 0.04;
    r.maxMomentary = -18.96;
    r.maxShortTerm = -20.05;
    r.samplePeak = -1.55;
    r.truePeak = truePeak;
    r.duration = 12.345678;
    r.sampleRate = 48000;
    r.channels = 2;
    return r;
}

const std::vector<std::string> header = {
    "File", "Folder", "Format", "Duration (s)", "Integrated (LUFS)", "Target (LUFS)", "Difference (LU)",
    "Tolerance (LU)", "Loudness range (LU)", "Max short-term (LUFS)", "Max momentary (LUFS)", "True peak (dBTP)",
    "Ceiling (dBTP)", "Sample peak (dBFS)", "Result", "Notes", "Fix"};

} // namespace

TEST(Report, CsvFieldGuardsFormulasAndQuotes)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain.wav", "plain.wav"},
        {"", ""},
        {"a,b.wav", "\"a,b.wav\""},
        {"say \"hi\".wav", "\"say \"\"hi\"\".wav\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
        {"=cmd|x", "'=cmd|x"},
        {"=SUM(A1,B1)", "\"'=SUM(A1,B1)\""},
        {"@home", "'@home"},
        {"+cmd", "'+cmd"},
        {"-", "'-"},
        {"-23.0 dB", "'-23.0 dB"},
        {"-23.0", "-23.0"},
        {"+3", "+3"},
        {"-1e5", "-1e5"},
        {"-inf", "-inf"},
        {"-nan", "-nan"},
        {"+0x1p3", "+0x1p3"},
        {"-1,5", "\"'-1,5\""},
        {"\tcmd", "'\tcmd"},
        {"\t-1", "'\t-1"},
        {"\r=cmd", "\"'\r=cmd\""},
        {"x=1", "x=1"},
        {"it's", "it's"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Report::csvField(c.in), c.out) << c.in;
}

TEST(Report, CsvOfEveryKindOfRowParsesBack)
{
    const DeliverySpec ebu = DeliverySpec::ebuR128();
    LoudnessResult silent;
    silent.duration = 2;
    const std::vector<ReportRow> rows = {
        {"pass, final.wav", "/music/a \"b\"", "WAV · 24-bit · 48 kHz · stereo", fullReading(-23.04, -1.0),
         std::nullopt, std::nullopt},
        {"=loud.wav", "/music", "WAV · 16-bit · 44.1 kHz · mono", fullReading(-20.0, 0.34), std::nullopt,
         "loud (EBU R 128).wav: −23.0 LUFS, −2.7 dBTP"},
        {"waiting.wav", "/music", "", std::nullopt, std::nullopt, std::nullopt},
        {"broken.wav", "/music", "", std::nullopt, "Can't open this file as audio (bad header).", std::nullopt},
        {"silent.wav", "/music", "WAV · 16-bit · 48 kHz · mono", silent, std::nullopt, std::nullopt},
    };
    Table table = parseCSV(Report::csv(rows, ebu));
    ASSERT_EQ(table.size(), rows.size() + 1);
    EXPECT_EQ(table[0], header);

    const Table expected = {
        {"pass, final.wav", "/music/a \"b\"", "WAV · 24-bit · 48 kHz · stereo", "12.35", "-23.0", "-23.0", "0.0",
         "0.5", "0.0", "-20.1", "-19.0", "-1.0", "-1.0", "-1.6", "Pass", "", ""},
        {"'=loud.wav", "/music", "WAV · 16-bit · 44.1 kHz · mono", "12.35", "-20.0", "-23.0", "3.0", "0.5", "0.0",
         "-20.1", "-19.0", "0.3", "-1.0", "-1.6", "Fail",
         "3.0 LU too loud; true peak +0.3 dBTP is over −1.0 dBTP", "loud (EBU R 128).wav: −23.0 LUFS, −2.7 dBTP"},
        {"waiting.wav", "/music", "", "", "", "-23.0", "", "0.5", "", "", "", "", "-1.0", "", "", "", ""},
        {"broken.wav", "/music", "", "", "", "-23.0", "", "0.5", "", "", "", "", "-1.0", "", "Error",
         "Can't open this file as audio (bad header).", ""},
        {"silent.wav", "/music", "WAV · 16-bit · 48 kHz · mono", "2.00", "", "-23.0", "", "0.5", "", "", "", "",
         "-1.0", "", "No reading", "The file is silent.", ""},
    };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(table[i + 1], expected[i]) << rows[i].name;
}

TEST(Report, CsvUsesTheCeilingThatApplied)
{
    // Spotify's louder ceiling shows in the Ceiling column of a loud file only.
    const std::vector<ReportRow> rows = {{"loud.wav", "/", "", fullReading(-12.0, -1.5), {}, {}},
                                         {"quiet.wav", "/", "", fullReading(-14.0, -1.5), {}, {}}};
    Table table = parseCSV(Report::csv(rows, DeliverySpec::spotify()));
    EXPECT_EQ(table[1][12], "-2.0");
    EXPECT_EQ(table[2][12], "-1.0");
}

TEST(Report, EmptyListIsTheHeaderLineAlone)
{
    std::string text = Report::csv({}, DeliverySpec::ebuR128());
    EXPECT_EQ(text.find("\r\n"), text.size() - 2);
    EXPECT_EQ(parseCSV(text), Table{header});
}

TEST(Report, CountsPassFailAndNoReading)
{
    LoudnessResult silent;
    const std::vector<ReportRow> rows = {
        {"a", "", "", fullReading(-23, -3), {}, {}},    {"b", "", "", fullReading(-23.2, -1.5), {}, {}},
        {"c", "", "", fullReading(-18, -3), {}, {}},    {"d", "", "", silent, {}, {}},
        {"e", "", "", std::nullopt, "Broken.", {}},     {"f", "", "", std::nullopt, {}, {}},
    };
    EXPECT_EQ(Report::counts(rows, DeliverySpec::ebuR128()), (Report::Counts{2, 1, 3}));
    EXPECT_EQ(Report::counts(rows, DeliverySpec::atscA85()), (Report::Counts{1, 2, 3}));
    EXPECT_EQ(Report::counts({}, DeliverySpec::ebuR128()), (Report::Counts{0, 0, 0}));
}

// Qt programs run under the user's locale; a German one writes decimal commas
// with printf and reads "-1,5" as a number with strtod.
TEST(Report, TextsKeepTheFullStopUnderAGermanLocale)
{
    std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";

    std::vector<ReportRow> rows = {{"x.wav", "/", "", fullReading(-23.04, 0.34), {}, {}}};
    Table table = parseCSV(Report::csv(rows, DeliverySpec::ebuR128()));
    std::string line = DeliverySpec::ebuR128().oneLine();
    FixPlan plan = FixPlan::plan(fullReading(-17.2, -1.5), DeliverySpec::applePodcasts());
    std::string summary = LimitReport{2, 2.44, 0.035, 1}.summary();
    std::string guarded = Report::csvField("-1,5");
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_EQ(table[1][3], "12.35");
    EXPECT_EQ(table[1][4], "-23.0");
    EXPECT_EQ(table[1][11], "0.3");
    EXPECT_EQ(line, "−23.0 LUFS ±0.5 LU, true peak ≤ −1.0 dBTP");
    EXPECT_EQ(plan.shortText(), "+0.4 dB → −16.8 LUFS (short of target)");
    EXPECT_EQ(std::get<FixPlan::Gain>(plan.action).note,
              "Set 0.8 LU under the target to keep the true peak under −1.0 dBTP; still within ±1.0 LU.");
    EXPECT_EQ(summary, "Limited up to 2.4 dB (3.5% of the time)");
    EXPECT_EQ(guarded, "\"'-1,5\"");
}
