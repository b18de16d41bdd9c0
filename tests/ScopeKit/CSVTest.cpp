#include "ScopeKit/CSV.h"

#include "tests/support/Process.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <sstream>

using namespace ScopeKit;

namespace {

const double infinity = std::numeric_limits<double>::infinity();
const double notANumber = std::numeric_limits<double>::quiet_NaN();

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

using Table = std::vector<std::vector<std::string>>;

// Each text's rows as Python's csv module reads them: a reader written by others.
// One run for all texts, as starting Python is slow.
std::vector<Table> readByPython(const std::vector<std::string>& texts)
{
    QJsonArray input;
    for (const std::string& text : texts)
        input.append(QString::fromStdString(text));
    const auto result = TestSupport::run(
        {"python3", "-c",
         "import csv, io, json, sys\n"
         "texts = json.load(sys.stdin)\n"
         "json.dump([list(csv.reader(io.StringIO(text, newline=''))) for text in texts], sys.stdout)\n"},
        QJsonDocument(input).toJson().toStdString());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<Table> tables;
    for (const QJsonValue& table : QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).array()) {
        tables.emplace_back();
        for (const QJsonValue& row : table.toArray()) {
            tables.back().emplace_back();
            for (const QJsonValue& cell : row.toArray())
                tables.back().back().push_back(cell.toString().toStdString());
        }
    }
    return tables;
}

ScopeFrame frame(std::vector<std::vector<float>> channels, double sampleRate, double firstSampleTime)
{
    ScopeFrame f;
    f.channels = std::move(channels);
    f.sampleRate = sampleRate;
    f.firstSampleTime = firstSampleTime;
    return f;
}

} // namespace

TEST(CSV, TextCellsAreQuotedAndDefused)
{
    struct Case {
        std::string text, cell;
    } cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {R"(She said "hi")", R"("She said ""hi""")"},
        {"a,b\nc", "\"a,b\nc\""},
        {"=SUM(A1:A9)", R"c("'=SUM(A1:A9)")c"},
        {"=1", R"("'=1")"},
        {"@cmd", R"("'@cmd")"},
        {"+cmd|' /C calc'!A0", R"("'+cmd|' /C calc'!A0")"},
        {"-3 dB", R"("'-3 dB")"},
        {"-", R"("'-")"},
        {"-1 ", R"("'-1 ")"},
        {"-12.5", R"("-12.5")"},
        {"+1e3", R"("+1e3")"},
        {"-inf", R"("-inf")"},
        {"\tx", "\"'\tx\""},
        {"\t-1", "\"'\t-1\""},
        {"\rx", "\"'\rx\""},
        {"\r\n=1", "\"'\r\n=1\""},              // the CR guarded even before a line feed
        {"=\xCC\x81x", "\"'=\xCC\x81x\""},       // "=" with a combining accent still starts with "="
        {" =1", R"(" =1")"},
        {"\"=1\"", R"("""=1""")"},
        {"'=1", R"("'=1")"},
        {"Kanal \xE2\x9C\x93", "\"Kanal \xE2\x9C\x93\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSV::field(c.text), c.cell) << c.text;
    EXPECT_EQ(CSV::field(std::string("-1\0x", 4)), std::string("\"'-1\0x\"", 7));
}

TEST(CSV, NumberCellsHaveNineSignificantDigitsOrNothing)
{
    struct Case {
        std::optional<double> value;
        std::string cell;
    } cases[] = {
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333"},
        {1e-12, "1e-12"},
        {-0.5, "-0.5"},
        {24000, "24000"},
        {5.859375, "5.859375"},
        {123456789012.0, "1.23456789e+11"},
        {0.00001, "1e-05"},
        {0, "0"},
        {infinity, ""},
        {-infinity, ""},
        {notANumber, ""},
        {std::nullopt, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSV::number(c.value), c.cell) << c.cell;
}

TEST(CSV, CellsIgnoreTheProcessLocale)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale here";
    EXPECT_EQ(CSV::number(-12.5), "-12.5");
    EXPECT_EQ(CSV::field("-12.5"), R"("-12.5")");
    EXPECT_EQ(CSV::field("-12,5"), R"("'-12,5")");
    std::setlocale(LC_ALL, "C");
}

TEST(CSV, WaveformTableInTheReadingUnits)
{
    const ScopeFrame twoChannels = frame({{0.25f, -0.5f, 1}, {0, 0.125f, -1}}, 1000, -0.001);
    EXPECT_EQ(CSV::waveform(twoChannels, {}, {}, {}),
              "\"time_s\",\"ch1 (FS)\",\"ch2 (FS)\"\n"
              "-0.001,0.25,0\n"
              "0,-0.5,0.125\n"
              "0.001,1,-1\n");

    // Channel 1 calibrated with a ×10 probe and inverted; channel 2 only probed.
    EXPECT_EQ(CSV::waveform(twoChannels, {"=in"}, {{2, 10}, {std::nullopt, 10}}, {true}, "Amp \"B\""),
              "\"# Amp \"\"B\"\"\"\n"
              "\"time_s\",\"'=in (V)\",\"ch2 (FS)\"\n"
              "-0.001,-5,0\n"
              "0,10,1.25\n"
              "0.001,-20,-10\n");

    EXPECT_EQ(CSV::waveform(ScopeFrame(), {"a"}, {}, {}), "\"time_s\"\n");
    EXPECT_EQ(CSV::waveform(frame({{}, {}}, 48000, 0), {}, {}, {}), "\"time_s\",\"ch1 (FS)\",\"ch2 (FS)\"\n");
    // Non-finite samples leave their cells empty.
    EXPECT_EQ(CSV::waveform(frame({{NAN, INFINITY}}, 2, 0), {"x"}, {}, {}), "\"time_s\",\"x (FS)\"\n0,\n0.5,\n");
}

TEST(CSV, SpectrumTableFromBinZeroToHalfTheRate)
{
    const std::vector<float> left(4097, -60.0f);
    std::vector<float> right(4000, -70.5f);
    right[1] = -INFINITY;
    const std::string text = CSV::spectrum({left, right}, {"L"}, 48000);
    const std::vector<std::string> lines = splitLines(text);
    ASSERT_EQ(lines.size(), 4098u);
    EXPECT_EQ(lines[0], "\"frequency_hz\",\"L (dBFS)\",\"ch2 (dBFS)\"");
    EXPECT_EQ(lines[1], "0,-60,-70.5");
    EXPECT_EQ(lines[2], "5.859375,-60,");
    EXPECT_EQ(lines[4000], "23431.6406,-60,-70.5");
    EXPECT_EQ(lines[4001], "23437.5,-60,");
    EXPECT_EQ(lines[4097], "24000,-60,");

    for (const auto& spectra : {std::vector<std::vector<float>>{}, {{-3.0f}}, {{}, {1, 2, 3}}})
        EXPECT_EQ(CSV::spectrum(spectra, {"L"}, 48000), "\"frequency_hz\"\n");
}

TEST(CSV, BodeTable)
{
    EXPECT_EQ(CSV::bode({}), "\"frequency_hz\",\"gain_db\",\"phase_deg\",\"level_dbfs\",\"valid\"\n");
    EXPECT_EQ(CSV::bode({{20, -0.01, -179.5, -12, true}, {20000, -3.0103, std::nullopt, -15.25, false},
                         {1000, NAN, INFINITY, -INFINITY, true}}),
              "\"frequency_hz\",\"gain_db\",\"phase_deg\",\"level_dbfs\",\"valid\"\n"
              "20,-0.01,-179.5,-12,1\n"
              "20000,-3.0103,,-15.25,0\n"
              "1000,,,,1\n");
}

TEST(CSV, EveryTableReadsBackInAnotherCSVReader)
{
    if (!TestSupport::haveProgram("python3"))
        GTEST_SKIP() << "python3 is not installed";
    const std::vector<std::string> titles{"Measurement", "Channel 1", "Channel 2"};
    const Table rows{
        {"Vpp", "1.23 V", "-4.5"},
        {"Say \"hi\", twice", "line\nbreak", ""},
        {"=HYPERLINK(\"x\")", "@SUM(1)", "\r\nx"},
        {"ünïcode ✓ 日本", "'quoted'", "\t"},
    };
    const std::string table = CSV::table(titles, rows);
    EXPECT_EQ(table.find('\r'), table.find("\r\nx"));
    EXPECT_EQ(table.back(), '\n');
    EXPECT_EQ(table.substr(0, 3), "\"Me");
    Table expectedTable{titles};
    expectedTable.insert(expectedTable.end(), rows.begin(), rows.end());
    expectedTable[3] = {"'=HYPERLINK(\"x\")", "'@SUM(1)", "'\r\nx"};
    expectedTable[4][2] = "'\t";

    const std::string waveform =
        CSV::waveform(frame({{0.5f, -0.25f}}, 48000, -1.0 / 3), {"In, \"A\""}, {{1.5, 1}}, {}, "Note\nwith lines");
    const Table expectedWaveform{
        {"# Note\nwith lines"},
        {"time_s", "In, \"A\" (V)"},
        {"-0.333333333", "0.75"},
        {"-0.3333125", "-0.375"},
    };

    const std::string bode = CSV::bode({{20, -1, std::nullopt, -12, false}});
    const Table expectedBode{{"frequency_hz", "gain_db", "phase_deg", "level_dbfs", "valid"}, {"20", "-1", "", "-12", "0"}};

    EXPECT_EQ(readByPython({table, waveform, bode}), (std::vector<Table>{expectedTable, expectedWaveform, expectedBode}));
}
