/*
 * Turns a JSON feed into items, checking the values it reads against fixed limits. parseFeed()
 * tests the size, the JSON, the schema and the item count, then item() builds each entry through
 * helpers that either return a checked value or throw Broken. The catch in parseFeed() turns the
 * first broken rule into an empty result and its reason. Keys that no code asks for are ignored.
 */
#include "Platform/Updates/Feed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVersionNumber>

#include <cmath>

namespace Updates {

namespace {

constexpr qint64 maximumLength = qint64(1) << 30;
// The cast comes before the shift because 4 << 30 does not fit a 32-bit int.
constexpr qint64 maximumInstalledSize = qint64(4) << 30;
constexpr qint64 maximumNotes = 64 << 10;
constexpr int maximumItems = 100;

// Thrown inside the parser only: the first broken rule ends it.
struct Broken {
    QString why;
};

// A whole number in [low, high], refusing fractions and numbers written as text.
qint64 wholeNumber(const QJsonValue& value, qint64 low, qint64 high, const char* key)
{
    // A missing key arrives as an undefined value, which is no double and so is refused like any
    // other wrong type. 2.5 fails the floor() comparison, and "5" in quotes fails isDouble().
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || number != std::floor(number) || number < double(low) || number > double(high))
        throw Broken{QStringLiteral("\"%1\" is not a whole number in range").arg(QLatin1String(key))};
    return qint64(number);
}

QString text(const QJsonValue& value, const char* key)
{
    // An absent key is undefined rather than a string, so a required text that is left out ends
    // here too.
    if (!value.isString())
        throw Broken{QStringLiteral("\"%1\" is not text").arg(QLatin1String(key))};
    return value.toString();
}

// An https address without user, password or port: the only kind fetched or opened.
QUrl httpsAddress(const QJsonValue& value, const char* key)
{
    // Strict mode makes a malformed address invalid instead of repairing it. port() gives -1 only
    // when none is written, so even an explicit :443 is refused.
    const QUrl url(text(value, key), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty()
        || url.port() != -1)
        throw Broken{QStringLiteral("\"%1\" is not a plain https address").arg(QLatin1String(key))};
    return url;
}

// A version names a folder: letters, digits and . + ~ -, led by a letter or digit.
QString versionName(const QJsonValue& value)
{
    // The first character may not be a dot and a slash is not allowed anywhere, so the name can
    // neither leave its parent folder nor be hidden: "1.4.0~rc1" passes, "../1" and ".incoming-1"
    // do not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9.+~-]{0,39}$"));
    const QString version = text(value, "version");
    if (!pattern.match(version).hasMatch())
        throw Broken{QStringLiteral("\"version\" is not a folder name")};
    return version;
}

QString systemVersion(const QJsonValue& value, const char* key)
{
    // One to four groups of digits: "2.36" passes, "2.36-9" and "6." do not. Six digits at most
    // keep each group well inside an int.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,6}(\\.[0-9]{1,6}){0,3}$"));
    const QString version = text(value, key);
    if (!pattern.match(version).hasMatch())
        throw Broken{QStringLiteral("\"%1\" is not a version").arg(QLatin1String(key))};
    return version;
}

QByteArray signature(const QJsonValue& value)
{
    // Without the abort option the decoder would skip characters that are not base64 and return
    // what remains. The size test then holds the result to the 64 bytes of an Ed25519 signature.
    const auto decoded = QByteArray::fromBase64Encoding(text(value, "signature").toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 64)
        throw Broken{QStringLiteral("\"signature\" is not a base64 Ed25519 signature")};
    return decoded.decoded;
}

// Builds one item from its object. Only "version" and "build" are required of every item; an
// optional key that is absent leaves the field at the default Item gives it, while one that is
// present must be valid.
Item item(const QJsonValue& value)
{
    if (!value.isObject())
        throw Broken{QStringLiteral("an item is not an object")};
    const QJsonObject object = value.toObject();
    Item item;
    item.version = versionName(object.value("version"));
    // Up to 2^53 a double holds every whole number exactly, so the way through double in
    // wholeNumber() loses nothing.
    item.build = wholeNumber(object.value("build"), 1, qint64(1) << 53, "build");

    // Any one of the four archive keys makes all four required. An item with "url" but no
    // "signature" is therefore refused, and does not pass as one that only has an information
    // page.
    const bool archive = object.contains("url") || object.contains("length") || object.contains("installedSize")
                         || object.contains("signature");
    if (archive) {
        item.url = httpsAddress(object.value("url"), "url");
        item.length = wholeNumber(object.value("length"), 1, maximumLength, "length");
        item.installedSize = wholeNumber(object.value("installedSize"), 1, maximumInstalledSize, "installedSize");
        item.signature = signature(object.value("signature"));
    }
    if (object.contains("informationURL"))
        item.informationURL = httpsAddress(object.value("informationURL"), "informationURL");
    if (!archive && item.informationURL.isEmpty())
        throw Broken{QStringLiteral("an item has neither an archive nor an information page")};

    if (object.contains("critical")) {
        if (!object.value("critical").isBool())
            throw Broken{QStringLiteral("\"critical\" is not true or false")};
        item.critical = object.value("critical").toBool();
    }
    if (object.contains("notes")) {
        item.notes = text(object.value("notes"), "notes");
        // The limit counts UTF-8 bytes, not characters: 40,000 times "é" is 80,000 bytes and too
        // long.
        if (item.notes.toUtf8().size() > maximumNotes)
            throw Broken{QStringLiteral("\"notes\" is longer than 64 KiB")};
    }
    if (object.contains("notesFormat")) {
        item.notesFormat = text(object.value("notesFormat"), "notesFormat");
        if (item.notesFormat != QLatin1String("html") && item.notesFormat != QLatin1String("plain"))
            throw Broken{QStringLiteral("\"notesFormat\" is neither html nor plain")};
    }
    if (object.contains("releaseNotesURL"))
        item.releaseNotesURL = httpsAddress(object.value("releaseNotesURL"), "releaseNotesURL");
    if (object.contains("fullReleaseNotesURL"))
        item.fullReleaseNotesURL = httpsAddress(object.value("fullReleaseNotesURL"), "fullReleaseNotesURL");
    if (object.contains("architecture")) {
        item.architecture = text(object.value("architecture"), "architecture");
        if (item.architecture.isEmpty())
            throw Broken{QStringLiteral("\"architecture\" is empty")};
    }
    // Either inner key may be left out; the matching minimum then keeps its default.
    if (object.contains("minimumSystem")) {
        if (!object.value("minimumSystem").isObject())
            throw Broken{QStringLiteral("\"minimumSystem\" is not an object")};
        const QJsonObject system = object.value("minimumSystem").toObject();
        if (system.contains("glibc"))
            item.minimumGlibc = systemVersion(system.value("glibc"), "glibc");
        if (system.contains("qt"))
            item.minimumQt = systemVersion(system.value("qt"), "qt");
    }
    return item;
}

} // namespace

std::optional<std::vector<Item>> parseFeed(const QByteArray& json, QString* fault)
{
    try {
        // Checked before parsing, so an oversized document never reaches the JSON parser.
        if (json.size() > maximumFeedSize)
            throw Broken{QStringLiteral("the feed is larger than 1 MiB")};
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            throw Broken{QStringLiteral("the feed is not a JSON object")};
        const QJsonObject root = document.object();
        // The range 1 to 1 makes wholeNumber() throw for any other schema, so a feed in another
        // format is refused with a reason that names "schema".
        if (wholeNumber(root.value("schema"), 1, 1, "schema") != 1 || !root.value("items").isArray())
            throw Broken{QStringLiteral("the feed has no items")};
        const QJsonArray items = root.value("items").toArray();
        if (items.isEmpty() || items.size() > maximumItems)
            throw Broken{QStringLiteral("the feed holds no items or more than 100")};
        std::vector<Item> parsed;
        parsed.reserve(items.size());
        // Items keep the order of the feed. A throw from item() discards those already parsed.
        for (const auto& value : items)
            parsed.push_back(item(value));
        return parsed;
    } catch (const Broken& broken) {
        // Written only on failure; after a success the caller's string is as it was.
        if (fault)
            *fault = broken.why;
        return std::nullopt;
    }
}

} // namespace Updates
