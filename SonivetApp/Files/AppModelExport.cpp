/*
 * Turns the file list into a CSV or PDF report, sets where fixed copies go and reveals files in
 * the file manager. Both exports build their rows with reportRows(), format them for the current
 * preset and pass the bytes to saveReport(), which asks for a target and writes it. Dialogs and
 * the file manager are reached through the callables in `panels`, and an unset one makes its step
 * do nothing.
 */
#include "SonivetApp/Files/AppModel.h"

#include "Platform/Desktop/PathText.h"

#include "SonivetKit/FixCopy.h"
#include "SonivetKit/Report.h"

#include <QSaveFile>

#include <chrono>

using SonivetKit::ReportRow;

namespace SonivetApp {

namespace {

// Shared by exportPDF() and saveReport(), so a report that can't be drawn and one that can't be
// written show the same title.
const char* const saveFailedTitle = "Couldn’t save the report";

} // namespace

void AppModel::chooseOutputFolder()
{
    if (!panels.openFolder)
        return;
    // A dialog closed without a choice gives no value, and the folder set earlier stays.
    if (const auto folder = panels.openFolder("Fixed copies will be saved in this folder.", "Use Folder"))
        setOutputFolder(folder);
}

void AppModel::showInFinder(const QSet<QUuid>& ids)
{
    std::vector<std::filesystem::path> files;
    for (const auto& item : items_) {
        if (!ids.contains(item.id))
            continue;
        // Asking for the fix by preset keeps a copy made for another preset out of the way; such
        // an item shows its source file.
        const auto* fix = item.fixFor(specID_);
        const auto* done = fix ? fix->as<FileItem::FixState::Done>() : nullptr;
        files.push_back(done ? done->copy : item.url);
    }
    if (!files.empty() && panels.reveal)
        panels.reveal(files);
}

std::optional<std::string> AppModel::fixText(const FileItem& item) const
{
    const auto* fix = item.fixFor(specID_);
    if (!fix)
        return std::nullopt;
    using Fix = FileItem::FixState;
    if (const auto* done = fix->as<Fix::Done>())
        return SonivetKit::FixText::done(done->copy, done->result, done->limit);
    if (const auto* refused = fix->as<Fix::Refused>())
        return SonivetKit::FixText::refused(refused->reason);
    if (const auto* failed = fix->as<Fix::Failed>())
        return SonivetKit::FixText::failed(failed->error);
    // A copy still being written and a file that already passes have no text, so their Fix column
    // stays empty.
    return std::nullopt;
}

std::vector<ReportRow> AppModel::reportRows() const
{
    std::vector<ReportRow> rows;
    for (const auto& item : items_) {
        ReportRow row;
        row.name = item.url.filename().string();
        row.folder = item.url.parent_path().string();
        row.format = item.format;
        row.fix = fixText(item);
        // At most one of result and error is set. A file still waiting or being measured gets a
        // row with neither, so the report lists it all the same.
        if (const auto* measured = item.reading.as<FileItem::Reading::Measured>())
            row.result = measured->result;
        if (const auto* failed = item.reading.as<FileItem::Reading::Failed>())
            row.error = failed->sentence;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string AppModel::reportFileName() const
{
    return "Loudness report – " + currentPreset().fileSafeName();
}

void AppModel::exportCSV()
{
    const auto text = SonivetKit::Report::csv(reportRows(), currentPreset());
    saveReport(QByteArray::fromStdString(text), Desktop::ContentType::commaSeparatedText, reportFileName() + ".csv");
}

void AppModel::exportPDF()
{
    const auto preset = currentPreset();
    std::string bytes;
    try {
        bytes = drawPdf(reportRows(), preset, "Loudness report: " + preset.name, "Sonivet",
                        std::chrono::system_clock::now());
    } catch (const SonivetKit::Report::PdfError& error) {
        // Nothing to save: an empty file would pass for a report.
        setAlert(AlertInfo{.title = saveFailedTitle, .message = error.what()});
        return;
    }
    // The conversion goes by the string's length, so zero bytes inside the PDF don't cut it short.
    saveReport(QByteArray::fromStdString(bytes), Desktop::ContentType::pdf, reportFileName() + ".pdf");
}

void AppModel::saveReport(const QByteArray& bytes, Desktop::ContentType type, const std::string& suggestedName)
{
    if (!panels.save)
        return;
    const auto target = panels.save(type, suggestedName);
    if (!target)
        return;
    // Written beside the target and moved into place only when complete, so a
    // failure leaves any earlier file of that name as it was.
    QSaveFile file(Desktop::pathText(*target));
    // The order matters: each step runs only if the one before succeeded, and a short write counts
    // as a failure. Without commit() the target is never replaced, and QSaveFile drops its
    // temporary file when it is destroyed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        setAlert(AlertInfo{.title = saveFailedTitle, .message = file.errorString().toStdString()});
}

} // namespace SonivetApp
