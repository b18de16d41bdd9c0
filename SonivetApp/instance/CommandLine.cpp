#include "SonivetApp/instance/CommandLine.h"

namespace SonivetApp {

std::vector<std::filesystem::path> commandLineDocuments(int argc, char** argv)
{
    // Not QCoreApplication::arguments(): a QString loses a name's bytes that are not UTF-8.
    std::vector<std::filesystem::path> documents;
    for (int i = 1; i < argc; ++i)
        documents.push_back(std::filesystem::absolute(argv[i]));
    return documents;
}

} // namespace SonivetApp
