#include "Platform/Desktop/DialogPanels.h"

#include "Platform/Desktop/Panels.h"
#include "Platform/Desktop/PathText.h"


#include <QFileDialog>
#include <QPointer>

namespace Desktop {
namespace {

// An open dialog that takes files and folders at once: the confirm button
// accepts whatever is selected, folders included, and a double-click on a
// folder still opens it. Qt's own dialog, since the desktop's cannot mix both.
class FilesAndFoldersDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        const bool allExist = !chosen.isEmpty() && std::ranges::all_of(chosen, [](const QString& path) {
            return QFileInfo::exists(path);
        });
        if (allExist)
            QDialog::accept();
        else
            QFileDialog::accept();
    }
};

// What the dialog chose, as exact paths: its URLs keep the bytes of names that
// are not UTF-8 where the dialog has them (the desktop portal's does).
std::vector<std::filesystem::path> chosenPaths(const QFileDialog& dialog)
{
    std::vector<std::filesystem::path> paths;
    for (const QUrl& url : dialog.selectedUrls())
        if (auto path = urlPath(url))
            paths.push_back(std::move(*path));
    return paths;
}

// Runs the dialog for one path: the path chosen, none when cancelled.
std::optional<std::filesystem::path> chooseOne(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    auto paths = chosenPaths(dialog);
    if (paths.empty())
        return std::nullopt;
    return std::move(paths.front());
}

// The audio extensions first, then every file.
QStringList audioFilters(const std::set<std::string>& audioExtensions)
{
    QStringList patterns;
    for (const auto& extension : audioExtensions)
        patterns << QStringLiteral("*.%1").arg(QString::fromStdString(extension));
    return {QObject::tr("Audio files (%1)").arg(patterns.join(' ')), QObject::tr("All files (*)")};
}

// The one name filter a save panel shows for the type, and the suffix it adds
// to a name typed without one.
std::pair<QString, QString> saveFilter(ContentType type)
{
    switch (type) {
    case ContentType::commaSeparatedText:
        return {QObject::tr("CSV spreadsheet (*.csv)"), QStringLiteral("csv")};
    case ContentType::pdf:
        return {QObject::tr("PDF document (*.pdf)"), QStringLiteral("pdf")};
    case ContentType::png:
        return {QObject::tr("PNG image (*.png)"), QStringLiteral("png")};
    }
    return {};
}

} // namespace

void installDialogPanels(Panels& panels, QWidget* window, const std::set<std::string>& audioExtensions)
{
    const QPointer<QWidget> parent(window);
    const QStringList filters = audioFilters(audioExtensions);

    panels.openFiles = [parent, filters](const std::string& message, const std::string& prompt) {
        FilesAndFoldersDialog dialog(parent, QString::fromStdString(message));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setNameFilters(filters);
        dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(prompt));
        if (dialog.exec() != QDialog::Accepted)
            return std::vector<std::filesystem::path>();
        return chosenPaths(dialog);
    };

    panels.openFolder = [parent](const std::string& message,
                                 const std::string& prompt) -> std::optional<std::filesystem::path> {
        QFileDialog dialog(parent, QString::fromStdString(message));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(prompt));
        return chooseOne(dialog);
    };

    panels.openAudioFile = [parent, filters](const std::string& message) -> std::optional<std::filesystem::path> {
        QFileDialog dialog(parent, QString::fromStdString(message));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(filters);
        return chooseOne(dialog);
    };

    panels.save = [parent](ContentType type, const std::string& suggestedName) -> std::optional<std::filesystem::path> {
        const auto [filter, suffix] = saveFilter(type);
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(filter);
        dialog.setDefaultSuffix(suffix);
        dialog.selectFile(QString::fromStdString(suggestedName));
        return chooseOne(dialog);
    };
}

} // namespace Desktop
