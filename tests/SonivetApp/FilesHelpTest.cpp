#include "tests/support/HelpPageCheck.h"

#include "SonivetApp/Shell/FilesHelp.h"

#include <gtest/gtest.h>

using Platform::fromRawValue;
using SonivetApp::FilesTopic;
using SonivetApp::HelpPage;
using TestSupport::ExpectedPage;

namespace {

// Each page in sidebar order; quoted paragraphs by their first and last sentence,
// the ones written from their content by the facts they keep.
const std::vector<ExpectedPage> pages{
    {"start", "Checking files", "waveform.badge.magnifyingglass",
     {{"", "", {"Drop audio files or a folder", "the window", "the application’s icon", "File › Add Files or Folders",
                "(Ctrl+O)", "integrated loudness", "loudness range", "maximum short-term loudness", "sample peak",
                "true peak"}},
      {"Every file is marked Pass or Fail against the preset in the toolbar, with the difference from the target "
       "and the reasons for a fail.",
       "Values are compared as shown, rounded to 0.1."}}},
    {"presets", "Presets and their sources", "list.bullet.rectangle",
     {{"EBU R 128, Apple Podcasts, Spotify, YouTube and ATSC A/85, each with its target, tolerance, true-peak ceiling "
       "and where it comes from (under the table).",
       "(under the table)."},
      {"Where a delivery standard doesn’t publish a tolerance, or Sonivet doesn’t measure the standard’s way "
       "(YouTube, ATSC A/85’s dialogue gating), it says to check before relying on it.",
       "it says to check before relying on it."},
      {"Sonivet measures to ITU-R BS.1770-5 and was checked with the EBU Tech 3341 and 3342 test signals.",
       "It’s a quality-control tool, not a certified compliance meter."}}},
    {"fix", "Fixes: gain and limiter", "slider.horizontal.3",
     {{"Fix writes a new copy of each failing file with the gain that brings it to the target, then measures the "
       "copy again.",
       "Originals are never changed or overwritten."},
      {"", "", {"true peak over the preset’s ceiling", "true-peak limiter", "8x oversampled", "2 ms look-ahead",
                "both channels together", "never clipping", "measured again", "Fix column", "dB were limited",
                "above 3 dB", "squashed", "listen before delivering"}},
      {"When stopping a little short of the target still passes, Sonivet does that with gain alone rather than "
       "limiting.",
       "rather than limiting."},
      {"Copies go next to the originals, or into a folder you pick in Settings.",
       "MP3, AAC and FLAC files are saved as 24-bit WAV."}}},
    {"reports", "Reports", "doc.richtext",
     {{"Export saves the table as a CSV spreadsheet or a PDF pass/fail report to send with a delivery, with the "
       "preset, its source and the fixes.",
       "with the preset, its source and the fixes."}}},
    {"live", "Files and Live together", "arrow.left.arrow.right",
     {{"The picker at the left of the toolbar switches between Files (checking audio files) and Live (a scope, "
       "spectrum and signal generator on an audio input).",
       "Leaving Live stops its input and generator."},
      {"Right-click a file and choose Open in Live Scope to see it on the scope and spectrum.",
       "It plays silently, at its own speed, over and over."},
      {"", "", {"same loudness meter as Files", "whatever Live shows", "momentary", "short-term", "integrated",
                "true peak", "range", "preset chosen in Files", "Reset", "starts the integrated reading over"}}}},
    {"keys", "Keyboard shortcuts", "command",
     {{"Files: Ctrl+O add files · Ctrl+1–Ctrl+5 presets · Ctrl+E CSV · Ctrl+Shift+E PDF report · Ctrl+Shift+F fix · "
       "Ctrl+Shift+R show in file manager · Delete remove from list",
       "Delete remove from list"},
      {"Ctrl+Shift+1 Files · Ctrl+Shift+2 Live · F1 Help.",
       "In Live mode Ctrl+1–Ctrl+6 pick the display, Ctrl+E exports the trace and Ctrl+Shift+E the PDF report; the "
       "rest are under Live › Keyboard shortcuts."}}},
};

} // namespace

TEST(FilesHelpTest, EveryFilesPageHasItsTitleSymbolAndParagraphs)
{
    const auto topics = Platform::allCases<FilesTopic>();
    ASSERT_EQ(topics.size(), pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        const ExpectedPage& page = pages[i];
        SCOPED_TRACE(page.raw);
        EXPECT_EQ(fromRawValue<FilesTopic>(page.raw), topics[i]);
        const SonivetApp::HelpLabel label = filesHelpLabel(topics[i]);
        EXPECT_EQ(helpLabel(HelpPage::files(topics[i])).title, label.title);
        EXPECT_EQ(Desktop::symbolNamed(QString::fromLatin1(page.symbol)), label.symbol);
        TestSupport::expectHelpPage(page, label.title, filesHelpParagraphs(topics[i]));
    }
}

TEST(FilesHelpTest, ALivePagesTitleIsLives)
{
    EXPECT_EQ(helpLabel(HelpPage::live(Vantro::HelpTopic::safety)).title, "Connecting safely");
    EXPECT_EQ(helpLabel(HelpPage::live(Vantro::HelpTopic::keys)).title, "Keyboard shortcuts");
    EXPECT_EQ(fromRawValue<FilesTopic>("Start"), std::nullopt);
}
