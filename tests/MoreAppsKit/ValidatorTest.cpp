/*
 * Checks how a feed document is decoded, which links are accepted, and how an entry builds its
 * link and picks its texts. The two rule tables pass a document through decodeError, which turns
 * the outcome into an optional error, and compare it with the expected one as text made by
 * describe. Documents that test a single field start from one valid entry, which oneEntry changes
 * before wrapping it in a feed. The remaining tests call the validator or an entry directly. No
 * test leaves state behind for another, so their order does not matter.
 */
#include "FeedFixtures.h"

#include "MoreAppsKit/MoreAppsError.h"
#include "MoreAppsKit/MoreAppsValidator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <functional>

using namespace MoreAppsKit;
using MoreAppsTests::entryJson;
using MoreAppsTests::feedDocument;

namespace {

// What decoding gives: no error, or the error thrown.
std::optional<MoreAppsError> decodeError(const QByteArray& document, int limit = MoreAppsValidator::maxApps)
{
    // The decoded feed is dropped, since callers want just the outcome. An exception of another
    // type is not caught here, so it fails the test instead of passing for a refusal.
    try {
        MoreAppsValidator::decode(document, limit);
        return std::nullopt;
    } catch (const MoreAppsError& error) {
        return error;
    }
}

// Kind, number and message go into one string, so an error of the right kind with the wrong
// message still fails, and a failed check prints both outcomes in readable form.
std::string describe(const std::optional<MoreAppsError>& error)
{
    if (!error)
        return "accepted";
    return "kind " + std::to_string(int(error->kind())) + " " + std::to_string(error->number()) + " " +
           error->message().toStdString();
}

// Taking a QString lets callers pass a plain literal. The count is of pieces, not of UTF-16 units:
// 40 times an e with a combining accent is 80 units.
QString repeated(const QString& piece, int count)
{
    return piece.repeated(count);
}

// The feed with one entry "x" changed by `change`.
QByteArray oneEntry(const std::function<void(QJsonObject&)>& change)
{
    // The id x is why the expected messages end in "of x". Left unchanged, this entry is accepted,
    // as the table's first case checks, so a refusal can be put down to `change`.
    QJsonObject entry = entryJson(QStringLiteral("x"));
    change(entry);
    return feedDocument(QList<QJsonObject>{entry});
}

auto set(const char* key, const QJsonValue& value)
{
    // Captures a copy of the value, because the lambda runs after set has returned. The key is
    // captured as a bare pointer, so it must outlive the lambda, as a string literal does. insert
    // replaces a value that is already there, and a null is stored as JSON null, not as a missing
    // key.
    return [=](QJsonObject& entry) { entry.insert(QLatin1String(key), value); };
}

// Wraps the expected error in an optional, so it has the same type as `accepted` and as the result
// of decodeError.
const auto invalid = [](const QString& message) { return std::optional(MoreAppsError::invalid(message)); };
const std::optional<MoreAppsError> accepted;

TEST(Validator, EntryRules)
{
    struct Case {
        const char* name;
        QByteArray document;
        std::optional<MoreAppsError> error;
    };
    // One character over the longest id. The expected message holds 60 letters, not 61, so an
    // overlong id is cut before it is quoted in the error.
    const QString id61 = repeated("a", 61);
    // Three emoji held together by two zero-width joiners (U+200D). It counts as one character, so
    // its refusal as a name comes from the joiners and not from the length.
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    // Two regional indicators that show as one flag but take four UTF-16 units. After 39 letters
    // the name has 43 units and 41 code points, yet 40 characters, so it still passes.
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xAA\xF0\x9F\x87\xB8");
    // Length limits are tested on both sides: a name of 40 passes and one of 41 fails, and
    // likewise a detail of 120 and 121. The repeated id comes as a, b, a, so comparing neighbours
    // alone would miss it. In a translation's error the language code stands before the field, as
    // in "es name of x".
    const Case cases[] = {
        {"valid", oneEntry([](QJsonObject&) {}), accepted},
        {"one-letter id", feedDocument({entryJson("a")}), accepted},
        {"letters and digits joined by -", feedDocument({entryJson("tally-2-go")}), accepted},
        {"id of 61 characters", feedDocument({entryJson(id61)}), invalid("id " + repeated("a", 60))},
        {"id led by -", feedDocument({entryJson("-a")}), invalid("id -a")},
        {"id with a capital", feedDocument({entryJson("aB")}), invalid("id aB")},
        {"id with an underscore", feedDocument({entryJson("a_b")}), invalid("id a_b")},
        {"id with a dot", feedDocument({entryJson("a.b")}), invalid("id a.b")},
        {"empty id", feedDocument({entryJson("")}), invalid("id ")},
        {"id repeated", feedDocument({entryJson("a"), entryJson("b"), entryJson("a")}), invalid("duplicate id a")},
        {"null bundle id", oneEntry(set("bundleId", QJsonValue::Null)), accepted},
        {"empty bundle id", oneEntry(set("bundleId", "")), invalid("bundleId of x")},
        {"bundle id with capitals, dots and -", oneEntry(set("bundleId", "Com.Pellowin.Tally-2")), accepted},
        {"bundle id with a space", oneEntry(set("bundleId", "com.pellowin tally")), invalid("bundleId of x")},
        {"bundle id of 101 characters", oneEntry(set("bundleId", repeated("b", 101))), invalid("bundleId of x")},
        {"name of spaces", oneEntry(set("name", "   ")), invalid("name of x")},
        {"name of ideographic spaces", oneEntry(set("name", QString(2, QChar(0x3000)))), invalid("name of x")},
        {"name of 40", oneEntry(set("name", repeated("n", 40))), accepted},
        {"name of 41", oneEntry(set("name", repeated("n", 41))), invalid("name of x")},
        {"name with a line break", oneEntry(set("name", "a\nb")), invalid("name of x")},
        {"name with a tab", oneEntry(set("name", "a\tb")), invalid("name of x")},
        {"name with a leading space", oneEntry(set("name", " Tally")), accepted},
        {"a flag counts one", oneEntry(set("name", repeated("n", 39) + flag)), accepted},
        {"a flag more is 41", oneEntry(set("name", repeated("n", 40) + flag)), invalid("name of x")},
        // One character, but its joiners are format characters.
        {"family emoji", oneEntry(set("name", family)), invalid("name of x")},
        {"accents combined count one", oneEntry(set("name", repeated(QString::fromUtf8("e\xCC\x81"), 40))), accepted},
        {"right-to-left override", oneEntry(set("name", QString::fromUtf8("Tally\xE2\x80\xAEgpj"))), invalid("name of x")},
        {"private use", oneEntry(set("name", QString::fromUtf8("Tally \xEE\x80\x80"))), invalid("name of x")},
        {"unassigned", oneEntry(set("name", QString::fromUtf8("Tally \xCD\xB8"))), invalid("name of x")},
        {"detail of 120", oneEntry(set("detail", repeated("d", 120))), accepted},
        {"detail of 121", oneEntry(set("detail", repeated("d", 121))), invalid("detail of x")},
        {"symbol of words and dots", oneEntry(set("symbol", "square.grid.2x2.fill")), accepted},
        {"symbol with -", oneEntry(set("symbol", "square-grid")), invalid("symbol of x")},
        {"symbol with a capital", oneEntry(set("symbol", "Square")), invalid("symbol of x")},
        {"empty symbol", oneEntry(set("symbol", "")), invalid("symbol of x")},
        {"tint with a capital", oneEntry(set("tint", "Red")), invalid("tint of x")},
        {"blue tint", oneEntry(set("tint", "blue")), accepted},
        {"bad link", oneEntry(set("url", "http://pellowin.com/x")), invalid("url of x")},
        {"two-letter language", oneEntry(set("localized", QJsonObject{{"es", QJsonObject{{"name", "Cuenta"}}}})),
         accepted},
        {"language in capitals", oneEntry(set("localized", QJsonObject{{"ES", QJsonObject{}}})),
         invalid("language of x")},
        {"language of three letters", oneEntry(set("localized", QJsonObject{{"spa", QJsonObject{}}})),
         invalid("language of x")},
        {"translation with neither", oneEntry(set("localized", QJsonObject{{"es", QJsonObject{}}})), accepted},
        {"translated name blank", oneEntry(set("localized", QJsonObject{{"es", QJsonObject{{"name", " "}}}})),
         invalid("es name of x")},
        {"translated detail too long",
         oneEntry(set("localized", QJsonObject{{"es", QJsonObject{{"detail", repeated("d", 121)}}}})),
         invalid("es detail of x")},
        {"first broken rule wins", oneEntry([](QJsonObject& e) {
             // Both fields break a rule and the error names just the first, so name has to be
             // checked before tint. Swapping those checks in the validator would fail this case.
             e.insert("name", "");
             e.insert("tint", "Red");
         }),
         invalid("name of x")},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, since the check below sits on the same line
        // for the whole table. EXPECT rather than ASSERT lets the later cases run after a failure.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(decodeError(c.document)), describe(c.error));
    }
}

// Covers the rules on the document as a whole: its size, its JSON shape, the schema number and the
// number of entries against the caller's limit.
TEST(Validator, DocumentRules)
{
    struct Case {
        const char* name;
        QByteArray document;
        int limit;
        std::optional<MoreAppsError> error;
    };
    QByteArray exact = feedDocument(3);
    // Pads a valid feed with trailing spaces, which JSON permits, up to exactly maxBytes. The
    // content stays valid, so the one further space in `over` can be refused for size alone.
    exact.append(QByteArray(MoreAppsValidator::maxBytes - exact.size(), ' '));
    const QByteArray over = exact + ' ';
    // Unknown keys are placed at three levels: "etc" beside the schema, "stars" in the entry and
    // "voice" in a translation. All must be ignored, so that a feed can gain fields without being
    // refused by this decoder.
    QJsonObject extraEntry = entryJson("x");
    extraEntry.insert("stars", 5);
    extraEntry.insert("localized", QJsonObject{{"es", QJsonObject{{"name", "Cuenta"}, {"voice", "tú"}}}});
    const QByteArray extraKeys =
        QJsonDocument(QJsonObject{{"schema", 1}, {"apps", QJsonArray{extraEntry}}, {"etc", QJsonArray{1, 2}}})
            .toJson();
    // A missing required key counts as a wrong shape, giving notJSON and not an "invalid" error
    // that names the field. A value of the wrong type is treated the same way.
    QJsonObject noTint = entryJson("x");
    noTint.remove("tint");
    // Some cases fix the order of the checks. A run of "{" over the size limit is not JSON, yet
    // gives tooLarge, so size comes before parsing. Schema 2 with no entries gives schema(2) and
    // not count(0), so schema comes before count. A limit below one works as one: with 0, one
    // entry passes and two give count(2).
    const Case cases[] = {
        {"exactly the largest size", exact, 200, accepted},
        {"one byte more", over, 200, MoreAppsError::tooLarge()},
        {"too large before parsing", QByteArray(MoreAppsValidator::maxBytes + 1, '{'), 200, MoreAppsError::tooLarge()},
        {"extra keys at every level", extraKeys, 200, accepted},
        {"entry without a tint", feedDocument({noTint}), 200, MoreAppsError::notJSON()},
        {"schema as a string", R"({"schema":"1","apps":[]})", 200, MoreAppsError::notJSON()},
        {"schema of 1.5", R"({"schema":1.5,"apps":[]})", 200, MoreAppsError::notJSON()},
        {"name as a number", oneEntry(set("name", 7)), 200, MoreAppsError::notJSON()},
        {"entry not an object", R"({"schema":1,"apps":[7]})", 200, MoreAppsError::notJSON()},
        {"not JSON", "schema: 1", 200, MoreAppsError::notJSON()},
        {"a JSON array", "[]", 200, MoreAppsError::notJSON()},
        {"schema of 2 whatever the entries", R"({"schema":2,"apps":[]})", 200, MoreAppsError::schema(2)},
        {"no entries", R"({"schema":1,"apps":[]})", 200, MoreAppsError::count(0)},
        {"limit 0 takes one", feedDocument(1), 0, accepted},
        {"limit 0 refuses two", feedDocument(2), 0, MoreAppsError::count(2)},
        {"negative limit refuses two", feedDocument(2), -3, MoreAppsError::count(2)},
        {"200 of 200", feedDocument(200), 200, accepted},
        {"201 of 200", feedDocument(201), 200, MoreAppsError::count(201)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(decodeError(c.document, c.limit)), describe(c.error));
    }
}

TEST(Validator, DecodesEveryField)
{
    QJsonObject entry = entryJson("tally");
    entry.insert("bundleId", "com.pellowin.Tally");
    // The two ways of leaving out a translated text are both used: "es" has no detail key, while
    // "de" has a name that is null. Both must decode to nullopt.
    entry.insert("localized", QJsonObject{{"es", QJsonObject{{"name", "Cuenta"}}},
                                          {"de", QJsonObject{{"detail", "Zählt."}, {"name", QJsonValue::Null}}}});
    const MoreAppsFeed feed = MoreAppsValidator::decode(feedDocument({entry, entryJson("b")}), 200);
    // ASSERT stops the test here if the size is wrong, because the lines below index into the
    // list.
    ASSERT_EQ(feed.apps.size(), 2);
    const MoreAppsEntry& tally = feed.apps[0];
    EXPECT_EQ(tally.id, "tally");
    EXPECT_EQ(tally.name, "Tally tally");
    EXPECT_EQ(tally.tint, "teal");
    EXPECT_EQ(tally.bundleId, "com.pellowin.Tally");
    const QMap<QString, MoreAppsEntry::Localized> localized{{"es", {"Cuenta", std::nullopt}},
                                                            {"de", {std::nullopt, "Zählt."}}};
    EXPECT_EQ(tally.localized, localized);
    // The second entry has neither optional key. A missing "localized" decodes to nullopt and not
    // to an empty map.
    EXPECT_EQ(feed.apps[1].bundleId, std::nullopt);
    EXPECT_EQ(feed.apps[1].localized, std::nullopt);
    // Writing it out and reading it back gives the same feed.
    EXPECT_EQ(MoreAppsValidator::decode(feed.toJson(), 200), feed);
}

TEST(Validator, Links)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://pellowin.com/mac/tally", true},
        {"https://www.pellowin.com/mac/tally", true},
        {"https://apps.apple.com/app/id123", true},
        {"https://gumroad.com/l/tally", true},
        {"https://pellowin.gumroad.com/l/tally", true},
        {"https://PELLOWIN.com/mac", true},
        {"https://Apps.Apple.com/app/id1", true},
        {"https://pellowin.com", true},
        {"HTTPS://pellowin.com/mac", false},
        {"Https://pellowin.com/mac", false},
        {"http://pellowin.com/mac", false},
        {"https://pellowin.com:443/mac", false},
        {"https://me@pellowin.com/mac", false},
        {"https://me:pw@pellowin.com/mac", false},
        {"https://@pellowin.com/mac", false},
        {"https://pellowin.com/mac?x=1", false},
        {"https://pellowin.com/mac#top", false},
        {"https://pellowin.com/mac tally", false},
        {"https://pellowin.com/mac\ttally", false},
        {"https://pellowin.com/mac\xC2\xA0tally", false},
        {"https://evilgumroad.com/l/tally", false},
        {"https://gumroad.com.evil.net/l", false},
        {"https://pellowin.com.evil.net/mac", false},
        {"https://example.com/mac", false},
        {"https:///mac", false},
        {"pellowin.com/mac", false},
        {"", false},
    };
    // fromUtf8 matters for the case with bytes C2 A0, which become one no-break space. The link is
    // printed on failure, as these cases have no names.
    for (const auto& [link, allowed] : cases)
        EXPECT_EQ(MoreAppsValidator::isAllowedLink(QString::fromUtf8(link)), allowed) << link;
    // The base has 21 characters, so 179 letters bring the link to 200, the longest allowed, and
    // 180 bring it to 201.
    const QString base = QStringLiteral("https://pellowin.com/");
    EXPECT_TRUE(MoreAppsValidator::isAllowedLink(base + repeated("p", 200 - base.size())));
    EXPECT_FALSE(MoreAppsValidator::isAllowedLink(base + repeated("p", 201 - base.size())));
}

TEST(Validator, LinkBuildingAndTexts)
{
    MoreAppsEntry own{"tally", "Tally", "Counts.", "app.fill", "teal", "https://www.pellowin.com/mac/tally",
                      std::nullopt, std::nullopt};
    const QString query = "utm_source=sonivet&utm_medium=mac-app&utm_campaign=more-apps";
    EXPECT_EQ(own.link("sonivet"), QUrl("https://www.pellowin.com/mac/tally?" + query));
    // A source that is not a proper slug does not make the link fail: the entry's plain address
    // comes back without a query. The same happens past 60 characters, as the two checks below
    // show.
    for (const char* source : {"-sonivet", "Sonivet", "", "so_nivet"})
        EXPECT_EQ(own.link(source), QUrl(own.url)) << source;
    EXPECT_EQ(own.link(repeated("s", 60)), QUrl(own.url + "?utm_source=" + repeated("s", 60) +
                                                 "&utm_medium=mac-app&utm_campaign=more-apps"));
    EXPECT_EQ(own.link(repeated("s", 61)), QUrl(own.url));
    EXPECT_TRUE(own.isOwnSiteLink());
    EXPECT_FALSE(own.isAppStoreLink());

    // Campaign parameters are added to links on the own site alone. App Store and Gumroad links
    // must come back unchanged, and a Gumroad link counts as neither App Store nor own site.
    MoreAppsEntry store = own;
    store.url = "https://apps.apple.com/app/id42";
    EXPECT_EQ(store.link("sonivet"), QUrl(store.url));
    EXPECT_TRUE(store.isAppStoreLink());
    EXPECT_FALSE(store.isOwnSiteLink());
    MoreAppsEntry shop = own;
    shop.url = "https://pellowin.gumroad.com/l/tally";
    EXPECT_EQ(shop.link("sonivet"), QUrl(shop.url));
    EXPECT_FALSE(shop.isAppStoreLink() || shop.isOwnSiteLink());
    // The space makes the address unparsable, and the result is then nullopt instead of an empty
    // QUrl, so a caller can tell that there is nothing to open.
    MoreAppsEntry broken = own;
    broken.url = "https://pellowin.com/a b";
    EXPECT_EQ(broken.link("sonivet"), std::nullopt);

    // Name and detail fall back separately: "es" has just a name, so its detail stays "Counts.",
    // and "de" is the reverse. A language with no translation, such as "fr", gets the base text.
    own.localized = QMap<QString, MoreAppsEntry::Localized>{{"es", {"Cuenta", std::nullopt}},
                                                            {"de", {std::nullopt, "Zählt."}}};
    EXPECT_EQ(own.localizedName("es"), "Cuenta");
    EXPECT_EQ(own.localizedDetail("es"), "Counts.");
    EXPECT_EQ(own.localizedName("de"), "Tally");
    EXPECT_EQ(own.localizedDetail("de"), "Zählt.");
    EXPECT_EQ(own.localizedName("fr"), "Tally");
}

// Counts what a reader sees as one character, not code points or UTF-16 units. The accented case
// has four code points, e, a combining accent, t and é, but counts three. A carriage return with
// its line feed counts one.
TEST(Validator, CountsUserPerceivedCharacters)
{
    const std::pair<const char*, qsizetype> cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 1}, // a family
        {"\xF0\x9F\x87\xAA\xF0\x9F\x87\xB8", 1},                                       // a flag
        {"e\xCC\x81t\xC3\xA9", 3},                                                    // é combined, t, é
        {"\r\n", 1},
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(MoreAppsValidator::characterCount(QString::fromUtf8(text)), count) << text;
}

// Looks at the characters alone, not at length or position: "-a-1" has no bad character, although
// an id led by "-" is refused in EntryRules. Letters outside ASCII count as bad.
TEST(Validator, SlugCharacters)
{
    EXPECT_FALSE(MoreAppsValidator::hasNonSlugCharacter(""));
    EXPECT_FALSE(MoreAppsValidator::hasNonSlugCharacter("-a-1"));
    EXPECT_TRUE(MoreAppsValidator::hasNonSlugCharacter("aB"));
    EXPECT_TRUE(MoreAppsValidator::hasNonSlugCharacter(QString::fromUtf8("caf\xC3\xA9")));
    EXPECT_EQ(MoreAppsValidator::allowedTints().size(), 13);
}

} // namespace
