#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace TestSupport {

// What one help paragraph must say: a paragraph quoted word for word is pinned
// by its first and last sentence (the same one when it has one), a paragraph
// written from its content by the facts it must keep.
struct ExpectedParagraph {
    QString first;
    QString last;
    QStringList facts = {};
};

// A help page as its table gives it: its topic's name, title, symbol name and paragraphs.
struct ExpectedPage {
    const char* raw;
    QString title;
    const char* symbol;
    std::vector<ExpectedParagraph> paragraphs;
};

// Expects `title` and `paragraphs` to be the page's, one paragraph for one, and
// none of the texts to name a Mac-only thing or a Mac key glyph.
void expectHelpPage(const ExpectedPage& page, const QString& title, const QStringList& paragraphs);

} // namespace TestSupport
