#include "SonivetApp/Launch.h"

#include "SonivetApp/AppModel.h"

#include <QCoreApplication>

namespace SonivetApp {

std::vector<std::filesystem::path> commandLineDocuments(int argc, char** argv)
{
    // Not QCoreApplication::arguments(): a QString loses a name's bytes that are not UTF-8.
    std::vector<std::filesystem::path> documents;
    for (int i = 1; i < argc; ++i)
        documents.push_back(std::filesystem::absolute(argv[i]));
    return documents;
}

std::unique_ptr<MainWindow> launch(AppModel& model, const std::vector<std::filesystem::path>& documents)
{
    auto window = std::make_unique<MainWindow>(model);
    window->show();
    if (!documents.empty()) {
        model.setMode(Mode::files);
        model.add(documents);
    }
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &model,
                     [&model] { model.live().shutdown(); });
    return window;
}

} // namespace SonivetApp
