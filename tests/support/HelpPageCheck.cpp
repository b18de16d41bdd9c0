#include "tests/support/HelpPageCheck.h"

#include <gtest/gtest.h>

namespace TestSupport {

void expectHelpPage(const ExpectedPage& page, const QString& title, const QStringList& paragraphs)
{
    EXPECT_EQ(title, page.title);
    const std::vector<ExpectedParagraph>& expected = page.paragraphs;
    ASSERT_EQ(paragraphs.size(), qsizetype(expected.size())) << title.toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        const QString& text = paragraphs[qsizetype(i)];
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.startsWith(expected[i].first));
        EXPECT_TRUE(text.endsWith(expected[i].last));
        for (const QString& fact : expected[i].facts)
            EXPECT_TRUE(text.contains(fact)) << fact.toStdString();
    }
    QStringList texts = paragraphs;
    texts << title;
    for (const QString& text : texts)
        for (const char* word : {"Mac", "Finder", "Dock", "macOS", "System Settings", "⌘", "⇧", "⌥"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(word))) << word << " in " << text.toStdString();
}

} // namespace TestSupport
