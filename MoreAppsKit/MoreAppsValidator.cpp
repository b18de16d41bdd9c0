/*
 * Decides whether a feed document is acceptable and throws a MoreAppsError at the first broken
 * rule. decode tests the size before parsing, then hands the feed to validate, which checks the
 * schema and the number of apps and runs validateEntry on each with one shared set of ids. The
 * rules look at text in two ways: its length is counted in grapheme clusters, and the characters
 * it may hold are tested as Unicode scalars.
 */
#include "MoreAppsKit/MoreAppsValidator.h"

#include "MoreAppsKit/Hosts.h"
#include "MoreAppsKit/MoreAppsError.h"

#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace MoreAppsKit::MoreAppsValidator {

namespace {

// Calls `visit` with each Unicode scalar of the text; a lone surrogate is
// visited as itself, so its category (surrogate) can refuse it.
template <typename Visit>
bool allScalars(const QString& text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t scalar = text[i].unicode();
        // The bounds test matters when a high surrogate ends the text. U+1F600, stored as D83D
        // DE00, is visited once, and the extra step of `i` skips its second half.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!visit(scalar))
            return false;
    }
    // Empty text passes, as no scalar was refused; isWordOf and isSlug therefore test for
    // emptiness themselves.
    return true;
}

// Whether the text has at most `limit` characters. A character takes at least one
// UTF-16 unit, so a text no longer than the limit in units needs no count.
bool fitsIn(const QString& text, qsizetype limit)
{
    return text.size() <= limit || characterCount(text) <= limit;
}

bool isSlugCharacter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'-';
}

// 1 to `limit` characters, each one that `allowed` admits.
bool isWordOf(const QString& text, qsizetype limit, const std::function<bool(char32_t)>& allowed)
{
    return !text.isEmpty() && fitsIn(text, limit) && allScalars(text, allowed);
}

// Empty text counts as blank too, which is how isValidText refuses it.
bool isBlank(const QString& text)
{
    return allScalars(text, [](char32_t c) { return c == U'\t' || QChar::category(c) == QChar::Separator_Space; });
}

bool isPrintable(char32_t c)
{
    // Other_Format includes the zero-width joiner and the direction marks, so a name with an emoji
    // joined by U+200D is refused. Which characters count as unassigned depends on the Unicode
    // tables of the Qt in use.
    switch (QChar::category(c)) {
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return false;
    default:
        return true;
    }
}

// The first `count` characters of the text.
QString leadingCharacters(const QString& text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    // Stops at the end of a text shorter than `count`, since past it toNextBoundary returns -1.
    for (qsizetype seen = 0; seen < count && end < text.size(); ++seen)
        end = finder.toNextBoundary();
    return text.left(end);
}

void check(bool rule, const QString& message)
{
    if (!rule)
        throw MoreAppsError::invalid(message);
}

void validateEntry(const MoreAppsEntry& app, QSet<QString>& seen)
{
    const QString& id = app.id;
    // An id that fails may be of any length, so the message takes its first 60 characters. Later
    // messages use the id whole, because by then it is a valid slug.
    check(isSlug(id), QStringLiteral("id ") + leadingCharacters(id, 60));
    // Tested before the insert, or each id would be its own duplicate. Slugs have no capitals, so
    // ids cannot differ by case alone.
    check(!seen.contains(id), QStringLiteral("duplicate id ") + id);
    seen.insert(id);
    if (app.bundleId)
        check(isWordOf(*app.bundleId, 100,
                       [](char32_t c) {
                           return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') ||
                                  c == U'.' || c == U'-';
                       }),
              QStringLiteral("bundleId of ") + id);
    check(isValidText(app.name, 40), QStringLiteral("name of ") + id);
    check(isValidText(app.detail, 120), QStringLiteral("detail of ") + id);
    check(isWordOf(app.symbol, 60,
                   [](char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'.'; }),
          QStringLiteral("symbol of ") + id);
    check(allowedTints().contains(app.tint), QStringLiteral("tint of ") + id);
    check(isAllowedLink(app.url), QStringLiteral("url of ") + id);
    if (!app.localized)
        return;
    for (auto it = app.localized->begin(); it != app.localized->end(); ++it) {
        const QString& code = it.key();
        // "en" passes, while "EN" and "pt-BR" do not. The length in units is exact here, because
        // the admitted letters take one unit each.
        check(code.size() == 2 && allScalars(code, [](char32_t c) { return c >= U'a' && c <= U'z'; }),
              QStringLiteral("language of ") + id);
        // A translation may give the name, the detail or neither; what it gives must meet the same
        // limits as the main text.
        if (it->name)
            check(isValidText(*it->name, 40), code + QStringLiteral(" name of ") + id);
        if (it->detail)
            check(isValidText(*it->detail, 120), code + QStringLiteral(" detail of ") + id);
    }
}

} // namespace

const QSet<QString>& allowedTints()
{
    static const QSet<QString> tints{"red",  "orange", "yellow", "green",  "mint",  "teal", "cyan",
                                     "blue", "indigo", "purple", "pink", "brown", "gray"};
    return tints;
}

MoreAppsFeed decode(const QByteArray& document, int limit)
{
    if (document.size() > maxBytes)
        throw MoreAppsError::tooLarge();
    const std::optional<MoreAppsFeed> feed = MoreAppsFeed::fromJson(document);
    if (!feed)
        throw MoreAppsError::notJSON();
    validate(*feed, limit);
    return *feed;
}

void validate(const MoreAppsFeed& feed, int limit)
{
    if (feed.schema != currentSchema)
        throw MoreAppsError::schema(feed.schema);
    const qsizetype count = feed.apps.size();
    // A limit of 0, the default in MoreAppsFeedSource, or a negative one is raised to 1, so a feed
    // with a single app still passes.
    if (count < 1 || count > std::max(limit, 1))
        throw MoreAppsError::count(count);
    QSet<QString> seen;
    for (const MoreAppsEntry& app : feed.apps)
        validateEntry(app, seen);
}

bool isAllowedLink(const QString& text)
{
    // Looked for in the text itself, so even a bare "?" or "#" with nothing after it is refused.
    if (!fitsIn(text, 200) || text.contains(QLatin1Char('?')) || text.contains(QLatin1Char('#')))
        return false;
    if (!allScalars(text, [](char32_t c) { return c >= 0x20 && !QChar::isSpace(c); }))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    // QUrl lower-cases the scheme, so the exact "https" is looked for in the text.
    if (!url.isValid() || !text.startsWith(QLatin1String("https:")))
        return false;
    // FullyEncoded gives an international name in its ASCII "xn--" form, and the comparisons below
    // work on that form.
    const QString host = url.host(QUrl::FullyEncoded);
    // An authority of the host alone: no user, password or port.
    if (host.isEmpty() || url.authority(QUrl::FullyEncoded) != host)
        return false;
    const QString lower = host.toLower();
    // The dot keeps out hosts that merely end in the same letters: if the store host were
    // "shop.example", "a.shop.example" would pass and "myshop.example" would not. The size test
    // refuses the dot and the store host with nothing before them.
    const QString belowStore = QStringLiteral(".") + makerStoreHost;
    return lower == makerDomain || lower == makerWwwHost || lower == appStoreHost || lower == makerStoreHost ||
           (lower.endsWith(belowStore) && lower.size() > belowStore.size());
}

bool hasNonSlugCharacter(const QString& text)
{
    return !allScalars(text, isSlugCharacter);
}

bool isSlug(const QString& text)
{
    // The emptiness test must come before front(), which needs a character. A hyphen is refused
    // only at the start: "a-" passes, "-a" does not.
    return !text.isEmpty() && text.size() <= 60 && text.front() != QLatin1Char('-') && !hasNonSlugCharacter(text);
}

bool isValidText(const QString& text, int limit)
{
    // All three tests are needed: a few spaces fit the limit and are printable, but are blank.
    return fitsIn(text, limit) && !isBlank(text) && allScalars(text, isPrintable);
}

qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each boundary found ends one character: "e" followed by the combining accent U+0301 is two
    // units but counts as 1. Empty text gives 0.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace MoreAppsKit::MoreAppsValidator
