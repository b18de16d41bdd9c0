/*
 * Converts paths to and from display text, file URLs and stored settings by way of their native
 * bytes. pathUrl and urlPath carry the bytes as percent escapes, while pathSetting and settingPath
 * rely on the stored type, string or byte array, to tell which form was written.
 */
#include "Platform/Desktop/PathText.h"

#include <QFile>

namespace Desktop {

QString pathText(const std::filesystem::path& path)
{
    return QFile::decodeName(path.native().c_str());
}

QUrl pathUrl(const std::filesystem::path& path)
{
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    // A name such as "a%b" becomes "a%25b", so its percent sign is not read as an escape; slashes
    // stay as separators.
    url.setPath(QString::fromLatin1(QByteArray::fromStdString(path.native()).toPercentEncoding("/")),
                QUrl::TolerantMode);
    return url;
}

std::optional<std::filesystem::path> urlPath(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // A host names a share, as QUrl::toLocalFile reads it: "//host/path".
    if (!url.host().isEmpty())
        bytes.prepend("//" + url.host(QUrl::FullyEncoded).toLatin1());
    return bytes.toStdString();
}

QVariant pathSetting(const std::filesystem::path& path)
{
    const QByteArray bytes = QByteArray::fromStdString(path.native());
    const QString text = QFile::decodeName(bytes);
    if (QFile::encodeName(text) == bytes)
        return text;
    return bytes;
}

std::filesystem::path settingPath(const QVariant& setting)
{
    if (setting.typeId() == QMetaType::QByteArray)
        return setting.toByteArray().toStdString();
    return QFile::encodeName(setting.toString()).toStdString();
}

} // namespace Desktop
