/*
 * Runs the sonivet-check program as a child process and checks what a user gets from it: exit
 * status, standard output, standard error and the files it writes. The suite makes one set of
 * recordings in a temporary folder, which the tests share as read-only input; a test that has the
 * tool write files gives it a folder of its own. Arguments go through check(), and the CSV on
 * standard output comes back as a table whose row 0 is the header. The tests expect exit status 0
 * when all is well, 1 when a file or path falls short or a report can't be saved, and 2 for a
 * wrong command line.
 */
#include "tests/support/CSV.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using TestSupport::CSVTable;
using TestSupport::fileBytes;
using TestSupport::folderNames;
using TestSupport::parseCSV;
using TestSupport::ProcessResult;

namespace {

// Has to be a path and not a bare name, because execl in the terminal test doesn't search PATH.
const std::string tool = SONIVET_CHECK;
// Compared with standard error character by character, so the wording and the closing line break
// must match the program's.
const std::string notice = "No audio files there. Sonivet reads WAV, AIFF, MP3, M4A/AAC, FLAC and CAF.\n";

// Columns of the CSV report.
enum Column { file = 0, folder = 1, format = 2, integrated = 4, target = 5, result = 14, notes = 15 };

// Asserts nothing itself: the caller gets the exit status and both streams, so it serves runs that
// are meant to fail too.
ProcessResult check(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), tool);
    return TestSupport::run(arguments);
}

// The files every run draws on, made once with sox. A 1 kHz sine on both
// channels at −23 dBFS reads −23.0 LUFS; on one channel at −20 dBFS it reads
// −23.0 too, and −20.0 when that channel counts twice (dual mono).
class SonivetCheck : public ::testing::Test {
protected:
    // Without sox this returns before dir is set, and the null pointer is what tells SetUp to skip
    // each test.
    static void SetUpTestSuite()
    {
        if (!TestSupport::haveProgram("sox"))
            return;
        dir = new TestSupport::TempDir;
        fs::create_directories(path("album"));
        fs::create_directories(path("notes"));
        std::ofstream(path("notes/readme.txt")) << "no audio here";
        // An audio file by its name only, so the tool tries it and gives it an Error row, whereas
        // readme.txt is turned away without a row.
        std::ofstream(path("album/broken.wav")) << "this is not a RIFF file";
        sox({"-r", "48000", "-c", "2", "-b", "24", path("album/pass.wav"), "synth", "3", "sine", "1000", "vol", "-23dB"});
        // Reads −10.0 LUFS, which is 13.0 LU over the −23.0 target; the notes column and the fixed
        // copy are checked against that difference.
        sox({"-r", "48000", "-c", "2", "-b", "16", path("album/loud.wav"), "synth", "3", "sine", "1000", "vol", "-10dB"});
        sox({"-D", "-r", "44100", "-c", "2", "-b", "16", path("album/silent.wav"), "trim", "0", "2"});  // -D: no dither
        sox({"-r", "48000", "-c", "1", "-b", "24", path("mono.wav"), "synth", "3", "sine", "1000", "vol", "-20dB"});
        // A sound recording that would pass, so only its hidden name can keep it from being
        // measured, and the notes folder still counts as holding no audio.
        fs::copy_file(path("album/pass.wav"), path("notes/.hidden.wav"));
    }
    // Deleting a null pointer does nothing, so this also holds when sox was missing.
    static void TearDownTestSuite() { delete dir; }

    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the bodies can call path() without
        // checking dir.
        if (!dir)
            GTEST_SKIP() << "sox is not installed";
    }

    // Needs dir to be set. The name doesn't have to exist, as with missing.wav.
    static std::string path(const std::string& name) { return (dir->path() / name).string(); }

    static void sox(std::vector<std::string> arguments)
    {
        // With -n sox reads no input file; the signal comes from the effects after the output
        // name, such as "synth 3 sine 1000".
        arguments.insert(arguments.begin(), {"sox", "-n"});
        ProcessResult made = TestSupport::run(arguments);
        // ASSERT_EQ leaves only this helper, so after a failure the set-up goes on to the next
        // recording.
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }

    // Runs the tool and returns its report, failing the test on anything but a clean CSV.
    static CSVTable report(const std::vector<std::string>& arguments, int expectedExit)
    {
        ProcessResult run = check(arguments);
        // EXPECT and not ASSERT, which can't be used in a function that returns a value. The table
        // comes back even after a failure, so callers check its size before they index it.
        EXPECT_EQ(run.exitCode, expectedExit) << run.err;
        EXPECT_EQ(run.err, "");  // no progress line when standard error is not a terminal
        return parseCSV(run.out);
    }

    static inline TestSupport::TempDir* dir = nullptr;
};

} // namespace

TEST_F(SonivetCheck, JudgesEachFileAndExitsWithTheOverallVerdict)
{
    // One file that is Fail, No reading or Error makes the exit status 1, whatever the others
    // give. The verdict hangs on the preset as well: pass.wav passes by default and under atsc-a85
    // but fails under spotify. Loud and pass are given in both orders to show that rows follow the
    // arguments.
    const struct {
        std::vector<std::string> arguments;
        int exit;
        std::vector<std::pair<std::string, std::string>> rows;  // file name and result, in report order
    } cases[] = {
        {{path("album/pass.wav")}, 0, {{"pass.wav", "Pass"}}},
        {{path("album/loud.wav"), path("album/pass.wav")}, 1, {{"loud.wav", "Fail"}, {"pass.wav", "Pass"}}},
        {{path("album/pass.wav"), path("album/loud.wav")}, 1, {{"pass.wav", "Pass"}, {"loud.wav", "Fail"}}},
        {{path("album/silent.wav")}, 1, {{"silent.wav", "No reading"}}},
        {{path("album/broken.wav"), path("album/pass.wav")}, 1, {{"broken.wav", "Error"}, {"pass.wav", "Pass"}}},
        {{"--preset", "spotify", path("album/pass.wav")}, 1, {{"pass.wav", "Fail"}}},
        {{"--preset", "atsc-a85", path("album/pass.wav")}, 0, {{"pass.wav", "Pass"}}},
        // A folder gives its files in name order; a file given twice is measured once.
        {{path("album"), path("album/pass.wav")},
         1,
         {{"broken.wav", "Error"}, {"loud.wav", "Fail"}, {"pass.wav", "Pass"}, {"silent.wav", "No reading"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        CSVTable table = report(c.arguments, c.exit);
        // One row more than the files, for the header. It has to stop the test here, since the
        // loop below indexes the rows.
        ASSERT_EQ(table.size(), c.rows.size() + 1);
        EXPECT_EQ(table[0][file], "File");
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(table[i + 1][file], c.rows[i].first);
            // Holds for each case because all the files named in them lie in album.
            EXPECT_EQ(table[i + 1][folder], path("album"));
            EXPECT_EQ(table[i + 1][result], c.rows[i].second);
        }
    }
}

TEST_F(SonivetCheck, ReportRowsCarryReadingsFormatsAndSentences)
{
    // Name order fixes the rows: broken 1, loud 2, pass 3, silent 4, with the header at 0.
    CSVTable table = report({path("album")}, 1);
    ASSERT_EQ(table.size(), 5u);
    const auto& broken = table[1];
    const auto& loud = table[2];
    const auto& pass = table[3];
    EXPECT_EQ(broken[format], "");
    EXPECT_EQ(broken[integrated], "");
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // reason in brackets open.
    EXPECT_EQ(broken[notes].rfind("Can't open this file as audio (", 0), 0u) << broken[notes];
    EXPECT_EQ(loud[format], "WAV \u00b7 16-bit \u00b7 48 kHz \u00b7 stereo");
    EXPECT_EQ(loud[integrated], "-10.0");
    EXPECT_EQ(loud[notes], "13.0 LU too loud");
    EXPECT_EQ(pass[format], "WAV \u00b7 24-bit \u00b7 48 kHz \u00b7 stereo");
    EXPECT_EQ(pass[integrated], "-23.0");
    EXPECT_EQ(pass[target], "-23.0");
    EXPECT_EQ(table[4][notes], "The file is silent.");
}

TEST_F(SonivetCheck, DualMonoCountsAMonoChannelTwice)
{
    // Counting a channel twice doubles its power, which adds 10·log10(2), about 3.0 LU: −23.0
    // becomes −20.0, off target, hence exit status 1. The stereo file must read the same with the
    // option as without it.
    const struct {
        std::vector<std::string> arguments;
        int exit;
        const char* integrated;
    } cases[] = {
        {{path("mono.wav")}, 0, "-23.0"},
        {{"--dual-mono", path("mono.wav")}, 1, "-20.0"},
        {{"--dual-mono", path("album/pass.wav")}, 0, "-23.0"},
    };
    for (const auto& c : cases) {
        CSVTable table = report(c.arguments, c.exit);
        ASSERT_EQ(table.size(), 2u);
        EXPECT_EQ(table[1][integrated], c.integrated) << c.arguments.front();
    }
}

TEST_F(SonivetCheck, UsageErrorsNameThePresets)
{
    // Among these are command lines with no path, --csv and --pdf with no value after them, and
    // --output-folder without --fix. Preset names are matched by case: EBU-R128 is refused
    // although ebu-r128 is listed.
    const std::vector<std::string> cases[] = {
        {"--dual-mono"},
        {"--dual-mono", "--"},
        {"--fix", "--output-folder", "", path("album")},
        {"--preset", "EBU-R128", path("album")},
        {path("album"), "--csv"},
        {path("album"), "--pdf"},
        {"--output-folder", path("album"), path("album/pass.wav")},
    };
    for (const auto& arguments : cases) {
        ProcessResult run = check(arguments);
        SCOPED_TRACE(arguments.front());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        for (const char* id : {"ebu-r128", "apple-podcasts", "spotify", "youtube", "atsc-a85"})
            EXPECT_NE(run.err.find(id), std::string::npos) << run.err;
    }
}

TEST_F(SonivetCheck, CommandLineErrorsNameWhatIsWrong)
{
    const std::string missing = path("missing.wav"), readme = path("notes/readme.txt"),
                      hidden = path("notes/.hidden.wav"), loud = path("album/loud.wav");
    // One line for each path at fault. The cases join these lines in argument order and compare
    // them with the whole of standard error.
    const auto said = [](const std::string& what, const std::string& why) {
        return "sonivet-check: " + what + ": " + why + "\n";
    };
    const std::string absent = "no such file or folder", foreign = "not an audio file Sonivet reads";
    // canonical() needs a path that exists, so it resolves only the temporary folder and Masters
    // is added afterwards. The message must show this form, without the ".." and the trailing
    // slash of the argument.
    const std::string masters = (fs::canonical(dir->path()) / "Masters").string();
    const struct {
        std::vector<std::string> arguments;
        int exit;
        std::string err;
        std::vector<std::string> measured;  // the report's file names
    } cases[] = {
        // A path that gives nothing is named, and the others are measured.
        {{missing}, 1, said(missing, absent), {}},
        {{readme}, 1, said(readme, foreign), {}},
        {{hidden}, 1, said(hidden, foreign), {}},
        {{missing, path("album/pass.wav"), readme}, 1, said(missing, absent) + said(readme, foreign), {"pass.wav"}},
        // The notice only for a folder that is there and holds nothing to measure.
        {{path("notes")}, 1, notice, {}},
        {{readme, path("notes")}, 1, said(readme, foreign) + notice, {}},
        // After "--" every argument is a path.
        {{"--", "--help"}, 1, said("--help", absent), {}},
        {{"--", "--dual-mono", path("album/pass.wav")}, 1, said("--dual-mono", absent), {"pass.wav"}},
        // The output folder is checked before anything is measured, and named whole.
        {{"--fix", "--output-folder", path("album/../Masters/"), loud}, 2, said(masters, "no such folder"), {}},
        {{"--fix", "--output-folder", path("album/pass.wav"), loud}, 2,
         said((fs::canonical(dir->path()) / "album/pass.wav").string(), "not a folder"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        ProcessResult run = check(c.arguments);
        EXPECT_EQ(run.exitCode, c.exit);
        EXPECT_EQ(run.err, c.err);
        // No measured file means no report at all, not even a header row, so there is nothing to
        // parse.
        if (c.measured.empty()) {
            EXPECT_EQ(run.out, "");
            continue;
        }
        CSVTable table = parseCSV(run.out);
        ASSERT_EQ(table.size(), c.measured.size() + 1);
        for (size_t i = 0; i < c.measured.size(); ++i)
            EXPECT_EQ(table[i + 1][file], c.measured[i]);
    }
    // The refused output folder must not make the tool fall back to writing beside the source. A
    // stray copy would also add a fifth file to album, which other tests count.
    EXPECT_FALSE(fs::exists(path("album/loud (EBU R 128).wav")));
}

TEST_F(SonivetCheck, HelpGivesTheUsageOnStandardOutput)
{
    // --help takes effect before the unknown option behind it is looked at, so the run succeeds.
    ProcessResult run = check({"--preset", "spotify", "--help", "--no-such-option"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    for (const char* part : {"usage: sonivet-check", "--help", "[--] PATH...", "standard output unless --csv",
                             "ebu-r128", "exit status:", "  2  the command line is wrong"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
}

// The libraries a start loads: Qt Gui and D-Bus come with the PDF report's
// plugin only, FFmpeg and libsndfile with the first file that needs them.
TEST_F(SonivetCheck, StartsWithoutQtGuiDBusFFmpegOrLibsndfile)
{
    // ldd lists what the loader brings in at start, including the libraries that other libraries
    // need. One opened later with dlopen doesn't appear, which is why loading on demand satisfies
    // this test.
    ProcessResult libraries = TestSupport::run({"ldd", tool});
    ASSERT_EQ(libraries.exitCode, 0) << libraries.err;
    for (const char* library : {"libQt6Gui", "libQt6DBus", "libdbus-1", "libavformat", "libavcodec", "libsndfile"})
        EXPECT_EQ(libraries.out.find(library), std::string::npos) << library << "\n" << libraries.out;
}

TEST_F(SonivetCheck, CsvFileIsWrittenWholeOrNotAtAll)
{
    TestSupport::TempDir out;
    const fs::path csv = out / "report.csv";
    // The target exists already, so the run has to replace it and not merely create it.
    std::ofstream(csv) << "an older report";

    ProcessResult run = check({"--csv", csv.string(), path("album/pass.wav")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // The saved file must equal, byte for byte, what the same measurement prints on standard
    // output.
    EXPECT_EQ(fileBytes(csv), check({path("album/pass.wav")}).out);
    // Only report.csv may be there; a leftover temporary file would make it two.
    EXPECT_EQ(folderNames(out.path()).size(), 1u);

    // A folder in the way, or a missing folder: an error, and nothing left behind.
    fs::create_directory(out / "taken.csv");
    for (const fs::path& target : {out / "taken.csv", out / "missing" / "report.csv"}) {
        ProcessResult failed = check({"--csv", target.string(), path("album/pass.wav")});
        EXPECT_EQ(failed.exitCode, 1) << target;
        EXPECT_NE(failed.err.find("Couldn\u2019t save the report"), std::string::npos) << failed.err;
        // The two are report.csv and taken.csv, so neither a partial file nor the missing folder
        // has been created.
        EXPECT_EQ(folderNames(out.path()).size(), 2u) << target;
    }
}

TEST_F(SonivetCheck, ShowsProgressOnATerminalAndClearsIt)
{
    TestSupport::TempDir out;
    int terminal = -1;
    // The child gets a pseudo-terminal as its standard input, output and error, which is what
    // makes the tool show progress. The parent reads all of it from `terminal`.
    pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With the report sent to a file, only the progress line reaches the terminal.
        std::string csv = (out / "report.csv").string();
        execl(tool.c_str(), tool.c_str(), "--csv", csv.c_str(), path("album").c_str(), nullptr);
        // Reached only when execl fails. _exit skips the exit handlers and buffers copied from the
        // test process, and 127 then fails the status check below.
        _exit(127);
    }
    std::string shown;
    char buffer[4096];
    // Read to the end before waitpid: a child that filled the terminal's buffer would block, and
    // waiting for it first would never end.
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, size_t(n));  // ends with EIO once the child has gone
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);

    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(shown.find("4 of 4 files measured"), std::string::npos) << shown;
    EXPECT_NE(shown.find("% "), std::string::npos) << shown;
    // Progress has to rewrite a single line; a line break would leave old text behind that the
    // final clearing can't reach.
    EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;
    // Back to the start of the line, then erase to its end. It must be the last thing sent.
    const std::string cleared = "\r\033[K";
    ASSERT_GE(shown.size(), cleared.size());
    EXPECT_EQ(shown.substr(shown.size() - cleared.size()), cleared);
}

TEST_F(SonivetCheck, FixWritesCopiesThatPassAndLeavesSourcesAlone)
{
    // --fix writes beside its sources by default, so it works on copies and leaves the shared
    // album folder as it was.
    TestSupport::TempDir work;
    for (const char* name : {"loud.wav", "pass.wav"})
        fs::copy_file(path(std::string("album/") + name), work / name);
    // Made beforehand because the tool refuses an output folder that doesn't exist.
    fs::create_directory(work / "Masters");
    const std::string loudBefore = fileBytes(work / "loud.wav");

    // Next to the source, then into the output folder.
    for (const auto& folder : {std::optional<fs::path>(), std::optional<fs::path>(work / "Masters")}) {
        std::vector<std::string> arguments{"--fix"};
        if (folder)
            arguments.insert(arguments.end(), {"--output-folder", folder->string()});
        arguments.insert(arguments.end(), {(work / "loud.wav").string(), (work / "pass.wav").string()});
        ProcessResult run = check(arguments);
        EXPECT_EQ(run.exitCode, 1) << run.err;  // the sources still fail
        // Both rounds expect the plain name without a number, as each writes to a folder that has
        // no such copy yet.
        const fs::path copy = folder.value_or(work.path()) / "loud (EBU R 128).wav";
        EXPECT_TRUE(fs::exists(copy));
        EXPECT_EQ(run.err, "Fixed copies: 1 copy written " +
                               (folder ? "to " + fs::canonical(*folder).string() : "next to the originals") +
                               ", each measured again.\n");

        CSVTable table = parseCSV(run.out);
        ASSERT_EQ(table.size(), 3u);
        // Column 16 follows the notes and describes the copy. Turning −10.0 down by 13.0 gives
        // −23.0 for loudness and peak alike, since this sine reads the same in both. The minus
        // here is U+2212, while the reading columns use the ASCII one.
        EXPECT_EQ(table[1][16], "loud (EBU R 128).wav: \u221223.0 LUFS, \u221223.0 dBTP");
        EXPECT_EQ(table[2][16], "");
        EXPECT_EQ(check({copy.string()}).exitCode, 0) << "the copy passes when measured again";
    }
    EXPECT_EQ(fileBytes(work / "loud.wav"), loudBefore);

    // A second fix numbers its copy instead of replacing the first.
    EXPECT_EQ(check({"--fix", (work / "loud.wav").string()}).exitCode, 1);
    // The number goes before the extension; the unnumbered copy from the first round is still
    // beside the source.
    EXPECT_TRUE(fs::exists(work / "loud (EBU R 128) 2.wav"));
}

TEST_F(SonivetCheck, FixWithNothingFailingSaysSo)
{
    ProcessResult run = check({"--fix", path("album/pass.wav")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "Nothing to fix: Every measured file passes EBU R 128.\n");
}

TEST_F(SonivetCheck, PdfReportIsWrittenWithTheRows)
{
    TestSupport::TempDir out;
    const fs::path pdf = out / "report.pdf";
    ProcessResult run = check({"--pdf", pdf.string(), "--preset", "spotify", path("album")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "");
    // pdfinfo and pdftotext have to be installed, as the suite skips only for a missing sox.
    ProcessResult info = TestSupport::run({"pdfinfo", pdf.string()});
    EXPECT_NE(info.out.find("Loudness report: Spotify"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Sonivet"), std::string::npos);
    std::string text = TestSupport::run({"pdftotext", pdf.string(), "-"}).out;
    // Under the Spotify preset pass.wav fails along with loud.wav, and the silent and broken files
    // have no reading: 0, 2 and 2.
    EXPECT_NE(text.find(": 0 pass, 2 fail, 2 without a reading"), std::string::npos) << text;
    EXPECT_NE(text.find("loud.wav"), std::string::npos);
    EXPECT_NE(text.find("Sonivet \u00b7 page 1 of 1"), std::string::npos) << text;
}

TEST_F(SonivetCheck, ANameThatIsNotUtf8IsMeasuredAndFixedUnderItsOwnBytes)
{
    TestSupport::TempDir work;
    // The byte E9 opens a three-byte sequence in UTF-8, and the full stop after it can't continue
    // one, so the name is invalid there. A hex escape runs on over hex digits, so the character
    // after it must not be one.
    const fs::path loud = work / "caf\xe9.wav";  // a Latin-1 byte, as old archives carry
    fs::copy_file(path("album/loud.wav"), loud);

    ProcessResult fixed = check({"--fix", loud.string()});
    EXPECT_EQ(fixed.exitCode, 1) << fixed.err;
    CSVTable given = parseCSV(fixed.out);
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(given[1][file], "caf\xe9.wav");
    EXPECT_EQ(given[1][result], "Fail");
    EXPECT_TRUE(fs::exists(work / "caf\xe9 (EBU R 128).wav"));

    // Found in their folder, the source and its copy are both read.
    CSVTable found = report({work.path().string()}, 1);
    ASSERT_EQ(found.size(), 3u);
    // The copy comes first because a space (0x20) sorts before a full stop (0x2E).
    EXPECT_EQ(found[1][file], "caf\xe9 (EBU R 128).wav");
    EXPECT_EQ(found[1][result], "Pass");
    EXPECT_EQ(found[2][file], "caf\xe9.wav");
    EXPECT_EQ(found[2][result], "Fail");
}
