#include "Platform/Updates/NotesText.h"

#include <QRegularExpression>

#include <array>
#include <utility>

namespace Updates {

namespace {

// Whether `text` reads `word` (lower-case letters) at `at`, letters compared by
// their case folding, as the caseless patterns below compare them.
bool readsAt(QStringView text, qsizetype at, QLatin1StringView word)
{
    if (at < 0 || at + word.size() > text.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (text[at + i].toCaseFolded() != QChar(word[i]))
            return false;
    }
    return true;
}

// Where the first "</word>" at or after `from` ends, or -1.
qsizetype closingTagEnd(QStringView text, qsizetype from, QLatin1StringView word)
{
    for (qsizetype at = text.indexOf(u"</", from); at >= 0; at = text.indexOf(u"</", at + 1)) {
        const qsizetype close = at + 2 + word.size();
        if (readsAt(text, at + 2, word) && close < text.size() && text[close] == u'>')
            return close + 1;
    }
    return -1;
}

// White space within a line: tabs and the space separators (not line breaks).
bool isLineSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedLine(QStringView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isLineSpace(line[begin]))
        ++begin;
    while (end > begin && isLineSpace(line[end - 1]))
        --end;
    return line.sliced(begin, end - begin);
}

} // namespace

// The same as replacing "(?is)<(script|style)[^>]*>.*?</\1>" by nothing, in
// linear time: the pattern searches the rest of the text for a closing tag
// from every opening tag, quadratic on feed text full of unclosed tags. Once
// a search from one opening has failed, every later one fails too, since it
// searches less of the same text, so it is not repeated.
QString removeScriptAndStyle(const QString& html)
{
    static constexpr std::array<QLatin1StringView, 2> names{QLatin1StringView("script"), QLatin1StringView("style")};
    std::array<bool, 2> unclosed{false, false};
    QString result;
    qsizetype copied = 0;
    qsizetype at = html.indexOf(u'<');
    while (at >= 0) {
        qsizetype end = -1;
        for (std::size_t n = 0; n < names.size(); ++n) {
            if (unclosed[n] || !readsAt(html, at + 1, names[n]))
                continue;
            const qsizetype bracket = html.indexOf(u'>', at + 1 + names[n].size());
            if (bracket < 0)
                return copied == 0 ? html : result.append(QStringView(html).sliced(copied));
            end = closingTagEnd(html, bracket + 1, names[n]);
            unclosed[n] = end < 0;
            break;
        }
        if (end < 0) {
            at = html.indexOf(u'<', at + 1);
            continue;
        }
        result += QStringView(html).sliced(copied, at - copied);
        copied = end;
        at = html.indexOf(u'<', end);
    }
    if (copied == 0)
        return html; // nothing removed: shared, not copied
    return result.append(QStringView(html).sliced(copied));
}

QString notesText(const std::optional<QString>& description, const std::optional<QString>& format)
{
    if (!description || description->isEmpty())
        return {};
    if (format && format->toLower() != u"html")
        return description->trimmed();

    static const QRegularExpression cdata(QStringLiteral("(?i)<!\\[CDATA\\[|\\]\\]>"));
    static const QRegularExpression listItem(QStringLiteral("(?i)<li[^>]*>"));
    static const QRegularExpression lineBreak(QStringLiteral("(?i)<br\\s*/?>"));
    static const QRegularExpression blockEnd(QStringLiteral("(?i)</(p|li|ul|ol|h[1-6]|div)>"));
    static const QRegularExpression blockStart(QStringLiteral("(?i)<(p|h[1-6]|div)[^>]*>"));
    static const QRegularExpression anyTag(QStringLiteral("<[^>]+>"));
    static const QRegularExpression spaces(QStringLiteral("[ \\t\\x{00A0}]+"));

    QString text = *description;
    text.remove(cdata);
    text = removeScriptAndStyle(text);
    text.replace(listItem, QStringLiteral("\n\u2022 "));
    text.replace(lineBreak, QStringLiteral("\n"));
    text.replace(blockEnd, QStringLiteral("\n"));
    text.replace(blockStart, QStringLiteral("\n"));
    text.remove(anyTag);
    text = decodeEntities(text);

    QStringList lines;
    for (QString line : text.split(u'\n')) {
        line.replace(spaces, QStringLiteral(" "));
        const QStringView trimmed = trimmedLine(line);
        if (trimmed.isEmpty())
            continue;
        lines << (trimmed.size() == line.size() ? line : trimmed.toString()); // a whole line is shared, not copied
    }
    return lines.join(u'\n');
}

QString decodeEntities(const QString& text)
{
    static const std::array<std::pair<QLatin1StringView, QChar>, 13> named{{
        {QLatin1StringView("&quot;"), u'"'},
        {QLatin1StringView("&apos;"), u'\''},
        {QLatin1StringView("&#39;"), u'\''},
        {QLatin1StringView("&lt;"), u'<'},
        {QLatin1StringView("&gt;"), u'>'},
        {QLatin1StringView("&nbsp;"), u' '},
        {QLatin1StringView("&ndash;"), u'\u2013'},
        {QLatin1StringView("&mdash;"), u'\u2014'},
        {QLatin1StringView("&hellip;"), u'\u2026'},
        {QLatin1StringView("&rsquo;"), u'\u2019'},
        {QLatin1StringView("&lsquo;"), u'\u2018'},
        {QLatin1StringView("&rdquo;"), u'\u201D'},
        {QLatin1StringView("&ldquo;"), u'\u201C'},
    }};
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));

    QString decoded = text;
    for (const auto& [entity, character] : named)
        decoded.replace(entity, QString(character));

    QRegularExpressionMatchIterator matches = numeric.globalMatch(decoded);
    // Most notes hold no numeric entity: no copy of them is made then.
    if (!matches.hasNext())
        return decoded.replace(QLatin1StringView("&amp;"), QLatin1StringView("&"));
    QString result;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& match : matches) {
        result += QStringView(decoded).sliced(copied, match.capturedStart() - copied);
        copied = match.capturedEnd();
        bool ok = false;
        const uint value = match.capturedView(2).toUInt(&ok, match.capturedView(1).isEmpty() ? 10 : 16);
        const bool scalar = value < 0x110000 && !(value >= 0xD800 && value <= 0xDFFF);
        if (ok && scalar)
            result += QString::fromUcs4(reinterpret_cast<const char32_t*>(&value), 1);
        else
            result += match.capturedView();
    }
    result += QStringView(decoded).sliced(copied);
    return result.replace(QLatin1StringView("&amp;"), QLatin1StringView("&"));
}

} // namespace Updates
