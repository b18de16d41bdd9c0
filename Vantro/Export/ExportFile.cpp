/*
 * Names export files, writes them through QSaveFile and words the notices on the outcome.
 */
#include "Vantro/Export/ExportFile.h"

#include "Vantro/Model/LiveConfiguration.h"

#include "Platform/Desktop/PathText.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace Vantro::ExportFile {

QString defaultName(const QString& kind, const QDateTime& now)
{
    // The quoted T is literal. 12:07:17 at UTC+2 becomes "T10.07.17".
    const QString time = now.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH.mm.ss"));
    return QStringLiteral("%1 %2 %3").arg(LiveConfiguration::productName(), kind, time);
}

void write(const std::filesystem::path& path, const std::function<bool(QIODevice&)>& write)
{
    QSaveFile file(Desktop::pathText(path));
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(file.errorString().toStdString());
    // When the callback returns false or throws, commit() is not reached and QSaveFile discards
    // what was written, leaving an earlier file untouched.
    if (!write(file) || !file.commit())
        throw Failure(file.errorString().toStdString());
}

void write(const std::filesystem::path& path, const QByteArray& bytes)
{
    // QIODevice::write returns the bytes taken, or -1 on error, so a short write counts as failure
    // too.
    write(path, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}

QString savedNotice(const std::filesystem::path& path)
{
    return QCoreApplication::translate("Vantro::AppModel", "Saved %1.").arg(Desktop::pathText(path.filename()));
}

QString failedNotice(const std::filesystem::path& path, const QString& error)
{
    return QCoreApplication::translate("Vantro::AppModel", "Couldn’t save %1: %2")
        .arg(Desktop::pathText(path.filename()), error);
}

} // namespace Vantro::ExportFile
