/*
 * Supplies the titles, symbols and paragraphs of the help pages. helpLabel and helpParagraphs take
 * any page, look at which kind of topic it holds, and hand it either to Live's help functions or
 * to the Files functions below. The Files texts are written out in two switches over the same
 * topics, one for labels and one for paragraphs, so a new topic needs a case in both. Nothing is
 * stored: the texts are looked up on each call, in the language installed at that time.
 */
#include "SonivetApp/Shell/FilesHelp.h"

#include <QCoreApplication>

namespace SonivetApp {

namespace {

// Stands in for QObject::tr, which free functions lack, and fixes the translation context for all
// the texts here.
QString tr(const char* text)
{
    return QCoreApplication::translate("SonivetApp::FilesHelp", text);
}

} // namespace

HelpLabel helpLabel(const HelpPage& page)
{
    // get_if gives null when the page holds a Files topic, which makes it the test and the access
    // in one.
    if (const auto* live = std::get_if<Vantro::HelpTopic>(&page.topic))
        return {Vantro::liveHelpTitle(*live), Vantro::liveHelpSymbol(*live)};
    // std::get throws if the variant holds anything other than a FilesTopic, so a further kind of
    // topic would need its own branch before this line.
    return filesHelpLabel(std::get<FilesTopic>(page.topic));
}

QStringList helpParagraphs(const HelpPage& page)
{
    if (const auto* live = std::get_if<Vantro::HelpTopic>(&page.topic))
        return Vantro::liveHelpParagraphs(*live);
    return filesHelpParagraphs(std::get<FilesTopic>(page.topic));
}

HelpLabel filesHelpLabel(FilesTopic topic)
{
    using Desktop::Symbol;
    // There is no default case, so a compiler that checks enum switches can point out a topic left
    // without a label.
    switch (topic) {
    case FilesTopic::start: return {tr("Checking files"), Symbol::waveformBadgeMagnifyingglass};
    case FilesTopic::presets: return {tr("Presets and their sources"), Symbol::listBulletRectangle};
    case FilesTopic::fix: return {tr("Fixes: gain and limiter"), Symbol::sliderHorizontal3};
    case FilesTopic::reports: return {tr("Reports"), Symbol::docRichtext};
    case FilesTopic::live: return {tr("Files and Live together"), Symbol::arrowLeftArrowRight};
    case FilesTopic::keys: return {tr("Keyboard shortcuts"), Symbol::command};
    }
    // Reached only by a value outside the cases above; the title is then empty and the symbol is
    // its zero value.
    return {};
}

QStringList filesHelpParagraphs(FilesTopic topic)
{
    // Each tr() call is one paragraph and one translation key. The literals inside a call are
    // joined first, so the line breaks in the source don't show, but a changed word needs a new
    // translation.
    switch (topic) {
    case FilesTopic::start:
        // The menu path and Ctrl+O repeat what AppCommands sets up. The text is not built from the
        // menu, so the two have to be changed together.
        return {tr("Drop audio files or a folder on the window or the application’s icon, or choose File › Add Files "
                   "or Folders (Ctrl+O). Each file is then measured for integrated loudness, loudness range, maximum "
                   "short-term loudness, sample peak and true peak."),
                tr("Every file is marked Pass or Fail against the preset in the toolbar, with the difference from the "
                   "target and the reasons for a fail. Values are compared as shown, rounded to 0.1.")};
    case FilesTopic::presets:
        // The standards are named by hand here, while the Preset menu is filled from
        // DeliverySpec::all(); a preset added there does not appear in this sentence by itself.
        return {tr("EBU R 128, Apple Podcasts, Spotify, YouTube and ATSC A/85, each with its target, tolerance, "
                   "true-peak ceiling and where it comes from (under the table)."),
                tr("Where a delivery standard doesn’t publish a tolerance, or Sonivet doesn’t measure the standard’s "
                   "way (YouTube, ATSC A/85’s dialogue gating), it says to check before relying on it."),
                tr("Sonivet measures to ITU-R BS.1770-5 and was checked with the EBU Tech 3341 and 3342 test signals. "
                   "It’s a quality-control tool, not a certified compliance meter.")};
    case FilesTopic::fix:
        // The limiter's figures and the 3 dB advice are plain words, not values read from the code
        // that does the fixing, so a change there has to be repeated here.
        return {tr("Fix writes a new copy of each failing file with the gain that brings it to the target, then "
                   "measures the copy again. Originals are never changed or overwritten."),
                tr("When the gain would push the true peak over the preset’s ceiling, a true-peak limiter turns the "
                   "loudest peaks down instead (8x oversampled, 2 ms look-ahead, both channels together, never "
                   "clipping). The copy is measured again and the Fix column tells how many dB were limited; above "
                   "3 dB the sound may be audibly squashed, so listen before delivering."),
                tr("When stopping a little short of the target still passes, Sonivet does that with gain alone rather "
                   "than limiting."),
                tr("Copies go next to the originals, or into a folder you pick in Settings. MP3, AAC and FLAC files "
                   "are saved as 24-bit WAV.")};
    case FilesTopic::reports:
        return {tr("Export saves the table as a CSV spreadsheet or a PDF pass/fail report to send with a delivery, "
                   "with the preset, its source and the fixes.")};
    case FilesTopic::live:
        return {tr("The picker at the left of the toolbar switches between Files (checking audio files) and Live (a "
                   "scope, spectrum and signal generator on an audio input). Leaving Live stops its input and "
                   "generator."),
                tr("Right-click a file and choose Open in Live Scope to see it on the scope and spectrum. It plays "
                   "silently, at its own speed, over and over."),
                tr("Live mode has the same loudness meter as Files, applied to whatever Live shows: momentary, "
                   "short-term and integrated loudness, true peak and range, judged against the preset chosen in "
                   "Files. Its Reset button starts the integrated reading over.")};
    case FilesTopic::keys:
        // The range Ctrl+1–Ctrl+5 counts the presets: AppCommands numbers them from 1, so a sixth
        // would answer to Ctrl+6 while this text still ended at 5. The other keys are likewise
        // copies of those set in AppCommands.
        return {tr("Files: Ctrl+O add files · Ctrl+1–Ctrl+5 presets · Ctrl+E CSV · Ctrl+Shift+E PDF report · "
                   "Ctrl+Shift+F fix · Ctrl+Shift+R show in file manager · Delete remove from list"),
                tr("Ctrl+Shift+1 Files · Ctrl+Shift+2 Live · F1 Help. In Live mode Ctrl+1–Ctrl+6 pick the display, "
                   "Ctrl+E exports the trace and Ctrl+Shift+E the PDF report; the rest are under Live › Keyboard "
                   "shortcuts.")};
    }
    // A value outside the cases gives an empty list, so the page has no paragraphs.
    return {};
}

} // namespace SonivetApp
