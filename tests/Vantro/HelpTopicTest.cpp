/*
 * Holds the expected help pages in one table and checks the live help against it, topic by topic.
 * Position links the two: row i of the table is compared with the i-th value of HelpTopic, so a
 * new, removed or moved page needs the same change in both places. Each row carries the raw text,
 * title, symbol name and paragraphs, and the paragraph check itself is left to the shared
 * expectHelpPage. A paragraph of one sentence gives that sentence as both first and last, or just
 * its tail as last, as "(phase)." does for the Bode sweep. A second test covers texts that must
 * not find a page.
 */
#include "tests/support/HelpPageCheck.h"

#include "Vantro/Model/HelpTopic.h"

#include <gtest/gtest.h>

using Platform::fromRawValue;
using TestSupport::ExpectedPage;
using Vantro::HelpTopic;

namespace {

// Each page in sidebar order; quoted paragraphs by their first and last sentence,
// the ones written from their content by the facts they keep.
const std::vector<ExpectedPage> pages{
    {"start", "Getting started", "sparkles",
     {{"Pick an input from the menu at the left of the toolbar: a demo signal, or an audio input.",
       "Two channels need an audio interface with two inputs; a computer’s built-in microphone is mono."},
      {"The display shows ten divisions across and eight up.",
       "Set the time per division and each channel’s scale in the controls on the right, or press Auto Set."},
      {"Channel 1 is yellow and solid; channel 2 is blue and dashed.",
       "The tags on the left mark each channel’s zero, the tag on the right is the trigger level, and the red "
       "mark on top is the trigger point."},
      {"Run and Stop freeze the display (the input keeps running).",
       "The buttons at the top switch between Scope, Scope and spectrum, Spectrum, XY, Bode and Spectrogram."}}},
    {"safety", "Connecting safely", "bolt.trianglebadge.exclamationmark",
     {{"This is an audio-frequency instrument for line-level, AC-coupled audio inputs.",
       "Audio inputs are usually rated for a few volts at most, and the exact limit is in your interface’s manual."},
      {"Never connect mains power, high voltage, car ignition, power supplies or anything that isn’t made to plug "
       "into an audio input.",
       "It can destroy the interface and the computer, start a fire, or hurt you."},
      {"", "", {"attenuator", "×10 probe", "isolation", "probe ratio", "Calibration", "numbers on screen", "never"}},
      {"Audio inputs are AC-coupled: they block DC and slow changes, so a steady voltage reads as zero and square "
       "waves droop.",
       "Below about 20 Hz readings fall off."},
      {"The generator fades in, and its level stops at −6 dBFS unless you allow full level in Settings.",
       "Turn speakers and headphones down before you start."}}},
    {"triggers", "Triggers", "bolt.horizontal",
     {{"", "", {"Auto", "runs free", "always shown", "Normal", "keeps the last one", "Single", "one frame", "stops"}},
      {"", "", {"Level and slope", "going up", "down", "Level to 50 %", "halfway", "highest and lowest"}},
      {"Holdoff ignores new triggers for a while after each one.",
       "On bursts or complex waves, set it a little longer than one burst so the display always starts on the "
       "first edge."},
      {"", "", {"pre-trigger", "before it", "Noise rejection", "twice", "T tag on the right", "red mark on top"}}}},
    {"cursors", "Cursors", "ruler",
     {{"Time cursors (t1, t2) read the time between them and its inverse, and each channel’s value at both.",
       "Level cursors (v1, v2) read the difference on the channel you choose."},
      {"Drag the dashed lines on the display, or type exact values in the controls.",
       "Span One Period puts the time cursors one cycle apart."}}},
    {"calibration", "Calibration and probes", "dial.medium",
     {{"Until you calibrate, levels read in FS: 1 FS is the largest number the interface can report.",
       "That depends on the interface and its gain knob."},
      {"", "", {"Known signal", "steady sine", "function generator", "V RMS", "peak to peak", "Spec sheet",
                "maximum input level", "dBu", "dBV", "gain all the way down"}},
      {"Each input device keeps its own calibration.",
       "The probe setting (×1, ×10, ×100) multiplies the readings for a probe or divider in front of the input."}}},
    {"spectrum", "Spectrum (FFT)", "chart.bar.xaxis",
     {{"The spectrum shows how strong each frequency is, in dBFS (0 dBFS is a full-scale sine).",
       "Labels mark the strongest peaks, with their frequency read between FFT bins."},
      {"A bigger FFT size separates closer frequencies but reacts more slowly.",
       "Hann suits most uses; Blackman-Harris shows a small tone next to a big one; Flat Top reads a tone’s level "
       "most accurately."},
      {"Averaging steadies a noisy spectrum; Peak hold keeps the highest level seen at each frequency.",
       "Averaging steadies a noisy spectrum; Peak hold keeps the highest level seen at each frequency."}}},
    {"generator", "Signal generator", "waveform",
     {{"", "", {"sine", "square", "triangle", "sawtooth", "white or pink noise", "output device chosen in Settings",
                "Sweep", "Burst", "rests", "holdoff and envelopes"}},
      {"With the demo signal it plays silently into a pretend circuit, so you can try everything with no hardware.",
       "With the demo signal it plays silently into a pretend circuit, so you can try everything with no "
       "hardware."}}},
    {"bode", "Bode sweep", "chart.xyaxis.line",
     {{"The Bode sweep measures a circuit’s frequency response: how much of each frequency comes out, and how late "
       "(phase).",
       "(phase)."},
      {"", "", {"generator’s output", "circuit’s input", "channel 1", "circuit’s output", "channel 2", "same moment",
                "delay and level cancel out"}},
      {"With only one input, choose Generator level: it compares the circuit’s output with the level the generator "
       "was set to (gain only, and it includes the interface’s own levels).",
       "(gain only, and it includes the interface’s own levels)."},
      {"The plot marks the −3 dB corners.", "Export the points as CSV for a spreadsheet or a lab report."}}},
    {"setups", "Setups, references and export", "square.and.arrow.down",
     {{"Save Setup keeps the scales, trigger, cursors, spectrum, generator and Bode settings under a name.",
       "Load them from File › Setups."},
      {"Reference traces keep a copy of a channel on screen, dotted, to compare a change against.",
       "to compare a change against."}}},
    {"keys", "Keyboard shortcuts", "command",
     {{"Ctrl+R Run or Stop · Ctrl+Shift+R Single · Ctrl+1–Ctrl+6 displays · Ctrl+] and Ctrl+[ time per division · "
       "Ctrl+L trigger level to 50 % · Ctrl+K Auto Set",
       "Ctrl+K Auto Set"},
      {"Ctrl+Shift+T time cursors · Ctrl+Shift+L level cursors · Ctrl+Shift+G generator on or off · Ctrl+S Save "
       "Setup · Ctrl+Shift+O Setups · Ctrl+E export the trace as CSV · Ctrl+Alt+I controls",
       "Ctrl+Alt+I controls"}}},
    {"trouble", "Troubleshooting", "wrench.and.screwdriver",
     {{"Flat line: check the input menu, the connection and the interface’s gain; then press Auto Set.",
       "In Normal mode nothing shows until something triggers: try Auto."},
      {"“Isn’t connected”: plug the interface in, or pick another input in the input menu, then press Try Again.",
       "then press Try Again."},
      {"Only channel 1: the input is mono, or channel 2 is mapped to an unused input (File › Device Report).",
       "(File › Device Report)."},
      {"CLIP: the signal is past the interface’s full scale.", "Turn the input gain down or add an attenuator."},
      {"Unsteady trace: raise Noise rejection, set the level inside the signal, or add holdoff.",
       "or add holdoff."}}},
};

} // namespace

// The lookups are checked before the content: first that the raw text and the topic at this
// position belong together, then the symbol, then title and paragraphs. The EXPECT checks let a
// wrong page be reported without hiding mistakes on the pages after it.
TEST(HelpTopicTest, EveryLivePageHasItsTitleSymbolAndParagraphs)
{
    // The order of allCases counts here, not just its content: with the same topics in another
    // order, the raw texts would no longer match their rows.
    const auto topics = Platform::allCases<HelpTopic>();
    // This has to be an ASSERT, since the loop runs to the size of the table and uses the same
    // index on topics: with eleven rows and ten topics, topics[10] would be read past the end. It
    // also catches a topic added without a row, which the loop alone would pass over.
    ASSERT_EQ(topics.size(), pages.size());
    // Pairs by index, from 0 for "start" to 10 for "trouble"; at index 2, for example, the row
    // "triggers" must meet the third topic.
    for (size_t i = 0; i < pages.size(); ++i) {
        const ExpectedPage& page = pages[i];
        // The checks below, those inside expectHelpPage among them, don't name the page
        // themselves, so the trace adds its raw text to each failure.
        SCOPED_TRACE(page.raw);
        // The lookup gives an optional, compared as it is: a text that finds no topic is unequal
        // to topics[i] and fails here, with no empty optional read.
        EXPECT_EQ(fromRawValue<HelpTopic>(page.raw), topics[i]);
        // The way back is checked on its own, because reading "safety" as the right topic doesn't
        // prove that the topic is written as "safety" again. Both directions must hold for a raw
        // text to survive a round trip.
        EXPECT_EQ(Platform::rawValue(topics[i]), page.raw);
        // The table keeps symbols as text, so the name is first turned into the value that
        // liveHelpSymbol gives, and the two values are compared. The names are plain ASCII, which
        // fromLatin1 converts without loss; a name with characters outside Latin-1 would need
        // another conversion.
        EXPECT_EQ(Desktop::symbolNamed(QString::fromLatin1(page.symbol)), liveHelpSymbol(topics[i]));
        // Title and paragraphs are fetched from the topic, not from the row, so the helper sees
        // what the live help gives beside what the table expects.
        TestSupport::expectHelpPage(page, liveHelpTitle(topics[i]), liveHelpParagraphs(topics[i]));
    }
}

// The lookup must match the whole text exactly and answer nullopt otherwise, with no nearest match
// and no default page.
TEST(HelpTopicTest, ATextNamingNoPageGivesNoTopic)
{
    // Each text is close to a real one: "Safety" differs from "safety" by its capital, "trigger"
    // lacks the last letter of "triggers", "start " has a space too many, and "troubleshooting" is
    // the title of the page whose raw text is "trouble". A lookup that ignored case, trimmed
    // spaces, or accepted prefixes or titles would fail here.
    for (const char* raw : {"", "Safety", "trigger", "start ", "troubleshooting"})
        EXPECT_EQ(fromRawValue<HelpTopic>(raw), std::nullopt) << raw;
}
