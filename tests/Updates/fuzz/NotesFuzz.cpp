// Feeds arbitrary text to the release notes' conversion, as HTML and as plain
// text, and checks what it gives: nothing crashes, nothing is longer than the
// notes, and HTML comes out as lines that hold text and are trimmed.
#include "Platform/Updates/NotesText.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

bool isLineSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString notes = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const auto& format : {std::optional<QString>(), std::optional<QString>("html"), std::optional<QString>("plain")}) {
        const QString text = Updates::notesText(notes, format);
        require(text.size() <= notes.size(), "no longer than the notes");
        if (format == u"plain" || text.isEmpty())
            continue;
        for (const QStringView line : QStringView(text).split(u'\n')) {
            require(!line.isEmpty(), "no empty line");
            require(!isLineSpace(line.front()) && !isLineSpace(line.back()), "trimmed lines");
        }
    }
    return 0;
}
