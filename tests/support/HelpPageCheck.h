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

// Expects `paragraphs` to be `expected`, one for one, and none of the page's
// texts to name a Mac-only thing or a Mac key glyph.
void expectHelpPage(const QString& title, const QStringList& paragraphs,
                    const std::vector<ExpectedParagraph>& expected);

} // namespace TestSupport
