#pragma once

#include <QString>

#include <optional>

namespace Updates {

// Release notes from the feed as plain lines, for every window that shows
// them: HTML (no format, or "html") loses its tags, keeps list items as
// bullets, paragraphs and line breaks as line breaks and links as their text,
// drops scripts and styles, and has its entities decoded; any other format is
// only trimmed. Linear in the length of the notes, whatever their nesting, so
// no feed text ever reaches a rich-text layout.
QString notesText(const std::optional<QString>& description, const std::optional<QString>& format);
QString decodeEntities(const QString& text);
// Removes every script and style element with its content, across lines; an
// opening tag without its closing tag stays.
QString removeScriptAndStyle(const QString& html);

} // namespace Updates
