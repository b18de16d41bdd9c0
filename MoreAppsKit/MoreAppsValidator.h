#pragma once

#include "MoreAppsKit/MoreAppsFeed.h"

#include <QByteArray>
#include <QSet>
#include <QString>

namespace MoreAppsKit::MoreAppsValidator {

// The only format version read.
inline constexpr qint64 currentSchema = 1;
// The app limit of the older feed location.
inline constexpr int legacyMaxApps = 60;
// The app limit of the current location and of the cached and built-in copies.
inline constexpr int maxApps = 200;
// The largest document read, in bytes.
inline constexpr qint64 maxBytes = 262'144;

// The 13 tint names an entry may give.
const QSet<QString>& allowedTints();

// Checks the size, reads the JSON and validates the feed with `limit` apps at
// most. Throws MoreAppsError on the first rule broken.
MoreAppsFeed decode(const QByteArray& document, int limit);

// The rules of every entry, in order; throws MoreAppsError on the first broken.
void validate(const MoreAppsFeed& feed, int limit);

// Whether the text is an https link to the maker's site, the App Store or the
// maker's store, with nothing but a host and a path.
bool isAllowedLink(const QString& text);

// Whether the text holds a character other than a-z, 0-9 and "-".
bool hasNonSlugCharacter(const QString& text);

// Whether the text is a slug: 1 to 60 of a-z, 0-9 and "-", not led by "-".
bool isSlug(const QString& text);

// Whether the text is printable, not blank, and at most `limit` characters.
bool isValidText(const QString& text, int limit);

// The number of user-perceived characters (grapheme clusters) of the text.
qsizetype characterCount(const QString& text);

} // namespace MoreAppsKit::MoreAppsValidator
