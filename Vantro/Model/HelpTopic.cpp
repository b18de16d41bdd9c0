/*
 * Supplies the text and symbol of the live help, one topic at a time. Three independent switches
 * map a topic to its title, its symbol and its paragraphs, and share no state, so they can be
 * called in any order. A new topic needs a case in each of them, or it falls through to the value
 * returned after the switch. Titles and paragraphs pass through the local tr, which looks them up
 * at each call, so they follow the translator installed at that moment.
 */
#include "Vantro/Model/HelpTopic.h"

#include <QCoreApplication>

namespace Vantro {

namespace {

// These are free functions with no QObject class behind them, so the translation context is given
// by hand. Translations are found by this context and the exact English text: changing either
// loses the existing translation, and the English is shown instead. The text is read as UTF-8, so
// this source must stay in that encoding for its curly quotes, × and − to come out right.
QString tr(const char* text)
{
    return QCoreApplication::translate("Vantro::HelpTopic", text);
}

} // namespace

QString liveHelpTitle(HelpTopic topic)
{
    // There is no default case, so a compiler can warn when a topic is added without a title.
    switch (topic) {
    case HelpTopic::start: return tr("Getting started");
    case HelpTopic::safety: return tr("Connecting safely");
    case HelpTopic::triggers: return tr("Triggers");
    case HelpTopic::cursors: return tr("Cursors");
    case HelpTopic::calibration: return tr("Calibration and probes");
    case HelpTopic::spectrum: return tr("Spectrum (FFT)");
    case HelpTopic::generator: return tr("Signal generator");
    case HelpTopic::bode: return tr("Bode sweep");
    case HelpTopic::setups: return tr("Setups, references and export");
    case HelpTopic::keys: return tr("Keyboard shortcuts");
    case HelpTopic::trouble: return tr("Troubleshooting");
    }
    // Reached only by a value with no case above; it gives an empty title rather than running off
    // the end of the function.
    return {};
}

Desktop::Symbol liveHelpSymbol(HelpTopic topic)
{
    using Desktop::Symbol;
    switch (topic) {
    case HelpTopic::start: return Symbol::sparkles;
    case HelpTopic::safety: return Symbol::boltTrianglebadgeExclamationmark;
    case HelpTopic::triggers: return Symbol::boltHorizontal;
    case HelpTopic::cursors: return Symbol::ruler;
    case HelpTopic::calibration: return Symbol::dialMedium;
    case HelpTopic::spectrum: return Symbol::chartBarXaxis;
    case HelpTopic::generator: return Symbol::waveform;
    case HelpTopic::bode: return Symbol::chartXyaxisLine;
    case HelpTopic::setups: return Symbol::squareAndArrowDown;
    case HelpTopic::keys: return Symbol::command;
    case HelpTopic::trouble: return Symbol::wrenchAndScrewdriver;
    }
    // A symbol has no empty value to fall back on here, so an unlisted topic borrows the one for
    // getting started.
    return Symbol::sparkles;
}

// Each list entry is one paragraph and one translation unit. Adjacent literals join into a single
// string, so a line break in the source shows nowhere, but the space at the end of each piece is
// needed to keep words apart.
QStringList liveHelpParagraphs(HelpTopic topic)
{
    switch (topic) {
    // Ten divisions set the width: at 1 ms per division the screen spans 10 ms. Colours, line
    // styles and button names are plain text here and have to follow the display when it changes.
    case HelpTopic::start:
        return {tr("Pick an input from the menu at the left of the toolbar: a demo signal, or an audio input. Two "
                   "channels need an audio interface with two inputs; a computer’s built-in microphone is mono."),
                tr("The display shows ten divisions across and eight up. Set the time per division and each "
                   "channel’s scale in the controls on the right, or press Auto Set."),
                tr("Channel 1 is yellow and solid; channel 2 is blue and dashed. The tags on the left mark each "
                   "channel’s zero, the tag on the right is the trigger level, and the red mark on top is the "
                   "trigger point."),
                tr("Run and Stop freeze the display (the input keeps running). The buttons at the top switch between "
                   "Scope, Scope and spectrum, Spectrum, XY, Bode and Spectrogram.")};
    // The −6 dBFS is written out, not read from the model's level cap, so a changed cap needs new
    // wording. It is about half of full-scale amplitude, as 10^(−6/20) is roughly 0.50.
    case HelpTopic::safety:
        return {tr("This is an audio-frequency instrument for line-level, AC-coupled audio inputs. Audio inputs are "
                   "usually rated for a few volts at most, and the exact limit is in your interface’s manual."),
                tr("Never connect mains power, high voltage, car ignition, power supplies or anything that isn’t "
                   "made to plug into an audio input. It can destroy the interface and the computer, start a fire, "
                   "or hurt you."),
                tr("Bigger signals need a proper attenuator or a ×10 probe designed for them, with isolation, and the "
                   "probe ratio set so that the readings stay right. Calibration changes only the numbers on screen: "
                   "it never makes an input safe for more voltage."),
                tr("Audio inputs are AC-coupled: they block DC and slow changes, so a steady voltage reads as zero "
                   "and square waves droop. Below about 20 Hz readings fall off."),
                tr("The generator fades in, and its level stops at −6 dBFS unless you allow full level in Settings. "
                   "Turn speakers and headphones down before you start.")};
    // Level to 50 % is the midpoint of the extremes, not the average: a signal between −0.2 and
    // 0.8 gets a level of 0.3.
    case HelpTopic::triggers:
        return {tr("Auto shows triggered frames and runs free when nothing triggers for a moment, so that something "
                   "is always shown. Normal shows only triggered frames and keeps the last one while it waits. Single "
                   "captures one frame after you press Single, then stops."),
                tr("Level and slope pick where the trace starts: the moment the trigger channel crosses the level "
                   "going up (Rising) or down (Falling). Level to 50 % puts the level halfway between the signal’s "
                   "highest and lowest points."),
                tr("Holdoff ignores new triggers for a while after each one. On bursts or complex waves, set it a "
                   "little longer than one burst so the display always starts on the first edge."),
                tr("The trigger point (pre-trigger) moves where the trigger sits across the screen, to show what "
                   "happened before it. Noise rejection keeps a noisy slow edge from triggering twice. Drag the T "
                   "tag on the right to set the level, and the red mark on top to move the trigger point.")};
    // The inverse of the time between the cursors is a frequency: 2 ms apart reads as 500 Hz,
    // which is the signal's own when they span one period.
    case HelpTopic::cursors:
        return {tr("Time cursors (t1, t2) read the time between them and its inverse, and each channel’s value at "
                   "both. Level cursors (v1, v2) read the difference on the channel you choose."),
                tr("Drag the dashed lines on the display, or type exact values in the controls. Span One Period puts "
                   "the time cursors one cycle apart.")};
    // The three ways to enter a known signal describe the same sine: 1 V RMS is about 1.414 V peak
    // and 2.83 V peak to peak. A ×10 probe passes on a tenth of the voltage, so its readings are
    // multiplied by ten.
    case HelpTopic::calibration:
        return {tr("Until you calibrate, levels read in FS: 1 FS is the largest number the interface can report. "
                   "That depends on the interface and its gain knob."),
                tr("There are two ways to calibrate. Known signal: feed a steady sine of known size (from a meter "
                   "reading or a function generator) and enter it as V RMS, peak to peak or peak. Spec sheet: enter "
                   "the interface’s maximum input level in dBu or dBV, with the gain all the way down."),
                tr("Each input device keeps its own calibration. Recalibrate when you move a gain knob. The probe "
                   "setting (×1, ×10, ×100) multiplies the readings for a probe or divider in front of the input.")};
    // Bins lie one sample rate divided by the FFT size apart. At 48000 Hz, 4096 samples give about
    // 11.7 Hz and take 85 ms to arrive; 8192 give about 5.9 Hz but take 171 ms.
    case HelpTopic::spectrum:
        return {tr("The spectrum shows how strong each frequency is, in dBFS (0 dBFS is a full-scale sine). Labels "
                   "mark the strongest peaks, with their frequency read between FFT bins."),
                tr("A bigger FFT size separates closer frequencies but reacts more slowly. Hann suits most uses; "
                   "Blackman-Harris shows a small tone next to a big one; Flat Top reads a tone’s level most "
                   "accurately."),
                tr("Averaging steadies a noisy spectrum; Peak hold keeps the highest level seen at each frequency.")};
    // The silent demo agrees with BodeSweepTask, which starts no generator output when the source
    // is the demo.
    case HelpTopic::generator:
        return {tr("The generator plays sine, square, triangle, sawtooth, white or pink noise through the output "
                   "device chosen in Settings. Sweep glides from one frequency to another, and Burst plays a few "
                   "cycles and then rests, for checking holdoff and envelopes."),
                tr("With the demo signal it plays silently into a pretend circuit, so you can try everything with no "
                   "hardware.")};
    // BodeSweepTask uses channel 1 as the reference only when the input has a second channel; a
    // mono input is measured against the generator's level whatever is chosen, which yields no
    // phase. A −3 dB corner is where the amplitude has fallen to about 0.71.
    case HelpTopic::bode:
        return {tr("The Bode sweep measures a circuit’s frequency response: how much of each frequency comes out, "
                   "and how late (phase)."),
                tr("Wiring: the generator’s output goes to the circuit’s input and to channel 1, and the circuit’s "
                   "output to channel 2. Because both channels are measured at the same moment, the interface’s own "
                   "delay and level cancel out."),
                tr("With only one input, choose Generator level: it compares the circuit’s output with the level the "
                   "generator was set to (gain only, and it includes the interface’s own levels)."),
                tr("The plot marks the −3 dB corners. Export the points as CSV for a spreadsheet or a lab report.")};
    // keepReference holds at most eight traces, and a ninth pushes out the oldest; the text gives
    // no number, so that limit can change without it.
    case HelpTopic::setups:
        return {tr("Save Setup keeps the scales, trigger, cursors, spectrum, generator and Bode settings under a "
                   "name. Load them from File › Setups."),
                tr("Reference traces keep a copy of a channel on screen, dotted, to compare a change against.")};
    // The shortcuts are literal text, not taken from the actions they trigger, so a changed key
    // has to be changed here and in each translation.
    case HelpTopic::keys:
        return {tr("Ctrl+R Run or Stop · Ctrl+Shift+R Single · Ctrl+1–Ctrl+6 displays · Ctrl+] and Ctrl+[ time per "
                   "division · Ctrl+L trigger level to 50 % · Ctrl+K Auto Set"),
                tr("Ctrl+Shift+T time cursors · Ctrl+Shift+L level cursors · Ctrl+Shift+G generator on or off · "
                   "Ctrl+S Save Setup · Ctrl+Shift+O Setups · Ctrl+E export the trace as CSV · Ctrl+Alt+I controls")};
    // Control names and quoted messages must match what the user sees on screen, in translations
    // too, or the advice cannot be followed.
    case HelpTopic::trouble:
        return {tr("Flat line: check the input menu, the connection and the interface’s gain; then press Auto Set. "
                   "In Normal mode nothing shows until something triggers: try Auto."),
                tr("“Isn’t connected”: plug the interface in, or pick another input in the input menu, then press Try "
                   "Again."),
                tr("Only channel 1: the input is mono, or channel 2 is mapped to an unused input (File › Device "
                   "Report)."),
                tr("CLIP: the signal is past the interface’s full scale. Turn the input gain down or add an "
                   "attenuator."),
                tr("Unsteady trace: raise Noise rejection, set the level inside the signal, or add holdoff.")};
    }
    // An unlisted topic gets no paragraphs, so callers must cope with an empty list.
    return {};
}

} // namespace Vantro
