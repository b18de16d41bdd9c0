#include "update_banner/UpdateBannerLogic.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace update_banner;
namespace Logic = update_banner::UpdateBannerLogic;

TEST(UpdateBannerNotes, HtmlToLines)
{
    struct Case {
        const char* html;
        const char16_t* text;
    };
    const Case cases[] = {
        {"<ul><li>One</li><li>Two &amp; three</li></ul>", u"\u2022 One\n\u2022 Two & three"},
        {"<p>A&nbsp;&nbsp;B</p><p></p><p>C</p>", u"A B\nC"},
        {"&lt;b&gt;bold&lt;/b&gt;", u"<b>bold</b>"},
        {"<![CDATA[<h1>New</h1>]]>Fixed<br/>things", u"New\nFixed\nthings"},
        {"<SCRIPT type=x>alert(1)</script>Kept<style>\np{}\n</STYLE>", u"Kept"},
        {"<script>never closed<p>Shown", u"never closed\nShown"},
        {"<link rel=x>Item", u"\u2022 Item"},
        {"  a \t\u00a0 b  <div>c</div>", u"a b\nc"},
        {"<p>&ldquo;Fast&rdquo; &mdash; &hellip;&#39;&apos;&quot;&ndash;&lsquo;&rsquo;</p>",
         u"\u201CFast\u201D \u2014 \u2026''\"\u2013\u2018\u2019"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Logic::notesText(QString::fromUtf8(c.html), std::nullopt), QString::fromUtf16(c.text)) << c.html;
}

TEST(UpdateBannerNotes, FormatDecidesWhetherItIsHtml)
{
    const QString html = QStringLiteral("\n <b>Bold</b> &amp; more \n");
    EXPECT_EQ(Logic::notesText(html, QStringLiteral("HTML")), QStringLiteral("Bold & more"));
    EXPECT_EQ(Logic::notesText(html, QStringLiteral("plain")), QStringLiteral("<b>Bold</b> &amp; more"));
    EXPECT_EQ(Logic::notesText(std::nullopt, std::nullopt), QString());
    EXPECT_EQ(Logic::notesText(QString(), QStringLiteral("html")), QString());
}

TEST(UpdateBannerNotes, Entities)
{
    struct Case {
        const char* text;
        const char16_t* decoded;
    };
    const Case cases[] = {
        {"&#x41;&#66;&#X41;&#55296;", u"AB&#X41;&#55296;"},
        {"&amp;lt; &amp;amp;", u"&lt; &amp;"},
        {"&#x1F600;", u"\U0001F600"},
        {"&#1A; &#x110000; &#4294967296; &#xFFFFFFFF;", u"&#1A; &#x110000; &#4294967296; &#xFFFFFFFF;"},
        {"&nbsp;&#160;", u" \u00a0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Logic::decodeEntities(QString::fromUtf8(c.text)), QString::fromUtf16(c.decoded)) << c.text;
}

// The scan that removes script and style elements gives what the pattern it
// replaces gives, on soup of their pieces, other tags, stray brackets and
// letters that fold to the tags' letters.
TEST(UpdateBannerNotes, ScriptAndStyleScanMatchesThePattern)
{
    static const QRegularExpression pattern(QStringLiteral("(?is)<(script|style)[^>]*>.*?</\\1>"));
    const QStringList pieces{
        QStringLiteral("<script"), QStringLiteral("<SCRIPT"), QStringLiteral("<style"), QStringLiteral("<StYlE"),
        QStringLiteral("</script>"), QStringLiteral("</style>"), QStringLiteral("</SCRIPT>"), QStringLiteral("</scrip"),
        QStringLiteral("</style"), QStringLiteral("<p>"), QStringLiteral(">"), QStringLiteral("<"),
        QStringLiteral("</"), QStringLiteral("x"), QStringLiteral("\n"), QStringLiteral(" a=b"),
        QStringLiteral("<\u017Fcript"), QStringLiteral("</\u017Ftyle>"), QStringLiteral("<scr\u0130pt"),
        QStringLiteral("</scr\u0131pt>"), QStringLiteral("<scripts>"), QStringLiteral("</stylE >")};
    QRandomGenerator random(26);
    for (int round = 0; round < 20000; ++round) {
        QString soup;
        const int length = random.bounded(1, 16);
        for (int i = 0; i < length; ++i)
            soup += pieces[random.bounded(int(pieces.size()))];
        QString expected = soup;
        expected.remove(pattern);
        ASSERT_EQ(Logic::removeScriptAndStyle(soup), expected) << soup.toStdString();
    }
}
