#include "SonivetApp/PathText.h"

#include <QFile>

namespace SonivetApp {

QString pathText(const std::filesystem::path& path)
{
    return QFile::decodeName(path.native().c_str());
}

std::filesystem::path textPath(const QString& text)
{
    return QFile::encodeName(text).toStdString();
}

} // namespace SonivetApp
