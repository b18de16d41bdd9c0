#include "Platform/Updates/Feed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>

using namespace Updates;

namespace {

QJsonObject archiveItem()
{
    return QJsonObject{{"version", "2.1"},
                       {"build", 21},
                       {"url", "https://updates.example/sonivet-2.1.tar.xz"},
                       {"length", 1000},
                       {"installedSize", 5000},
                       {"signature", QString(QByteArray(64, 'S').toBase64())}};
}

QByteArray feedWith(const QJsonObject& item)
{
    return QJsonDocument(QJsonObject{{"schema", 1}, {"items", QJsonArray{item}}}).toJson();
}

struct FeedCase {
    const char* name;
    std::function<void(QJsonObject&)> change;
    bool accepted;
};

class FeedRules : public testing::TestWithParam<FeedCase> {};

TEST_P(FeedRules, OneItemChanged)
{
    QJsonObject item = archiveItem();
    GetParam().change(item);
    QString fault;
    const auto items = parseFeed(feedWith(item), &fault);
    EXPECT_EQ(items.has_value(), GetParam().accepted) << fault.toStdString();
}

void set(QJsonObject& item, const char* key, const QJsonValue& value) { item.insert(key, value); }

INSTANTIATE_TEST_SUITE_P(
    Feed, FeedRules,
    testing::Values(
        FeedCase{"Plain", [](QJsonObject&) {}, true},
        FeedCase{"UnknownKey", [](QJsonObject& i) { set(i, "colour", "blue"); }, true},
        FeedCase{"AllOptional", [](QJsonObject& i) {
             set(i, "critical", true); set(i, "notes", "<p>New</p>"); set(i, "notesFormat", "html");
             set(i, "releaseNotesURL", "https://example.com/n"); set(i, "fullReleaseNotesURL", "https://example.com/f");
             set(i, "architecture", "x86_64"); set(i, "minimumSystem", QJsonObject{{"glibc", "2.36"}, {"qt", "6.4.2"}});
         }, true},
        FeedCase{"VersionFortyChars", [](QJsonObject& i) { set(i, "version", QString(40, 'a')); }, true},
        FeedCase{"VersionSymbols", [](QJsonObject& i) { set(i, "version", "2.1-rc1+git~3"); }, true},
        FeedCase{"VersionFortyOne", [](QJsonObject& i) { set(i, "version", QString(41, 'a')); }, false},
        FeedCase{"VersionEmpty", [](QJsonObject& i) { set(i, "version", ""); }, false},
        FeedCase{"VersionDotDot", [](QJsonObject& i) { set(i, "version", ".."); }, false},
        FeedCase{"VersionLeadingDash", [](QJsonObject& i) { set(i, "version", "-2"); }, false},
        FeedCase{"VersionSlash", [](QJsonObject& i) { set(i, "version", "2/1"); }, false},
        FeedCase{"VersionNumber", [](QJsonObject& i) { set(i, "version", 2.1); }, false},
        FeedCase{"NoVersion", [](QJsonObject& i) { i.remove("version"); }, false},
        FeedCase{"BuildZero", [](QJsonObject& i) { set(i, "build", 0); }, false},
        FeedCase{"BuildFraction", [](QJsonObject& i) { set(i, "build", 2.5); }, false},
        FeedCase{"BuildText", [](QJsonObject& i) { set(i, "build", "21"); }, false},
        FeedCase{"UrlHttp", [](QJsonObject& i) { set(i, "url", "http://updates.example/a.tar.xz"); }, false},
        FeedCase{"UrlUser", [](QJsonObject& i) { set(i, "url", "https://me@updates.example/a.tar.xz"); }, false},
        FeedCase{"UrlPort", [](QJsonObject& i) { set(i, "url", "https://updates.example:8443/a.tar.xz"); }, false},
        FeedCase{"LengthOneGiB", [](QJsonObject& i) { set(i, "length", double(qint64(1) << 30)); }, true},
        FeedCase{"LengthOverOneGiB", [](QJsonObject& i) { set(i, "length", double((qint64(1) << 30) + 1)); }, false},
        FeedCase{"InstalledOverFourGiB", [](QJsonObject& i) { set(i, "installedSize", double((qint64(4) << 30) + 1)); }, false},
        FeedCase{"NoSignature", [](QJsonObject& i) { i.remove("signature"); }, false},
        FeedCase{"SignatureShort", [](QJsonObject& i) { set(i, "signature", QString(QByteArray(63, 'S').toBase64())); }, false},
        FeedCase{"SignatureNotBase64", [](QJsonObject& i) { set(i, "signature", QString(88, '!')); }, false},
        FeedCase{"InformationOnly", [](QJsonObject& i) {
             for (auto key : {"url", "length", "installedSize", "signature"}) i.remove(key);
             set(i, "informationURL", "https://example.com/2.1");
         }, true},
        FeedCase{"NeitherArchiveNorPage", [](QJsonObject& i) {
             for (auto key : {"url", "length", "installedSize", "signature"}) i.remove(key);
         }, false},
        FeedCase{"CriticalText", [](QJsonObject& i) { set(i, "critical", "yes"); }, false},
        FeedCase{"NotesOver64KiB", [](QJsonObject& i) { set(i, "notes", QString(64 * 1024 + 1, 'n')); }, false},
        FeedCase{"NotesFormatMarkdown", [](QJsonObject& i) { set(i, "notesFormat", "markdown"); }, false},
        FeedCase{"NotesUrlHttp", [](QJsonObject& i) { set(i, "releaseNotesURL", "http://example.com/n"); }, false},
        FeedCase{"MinimumGlibcWords", [](QJsonObject& i) { set(i, "minimumSystem", QJsonObject{{"glibc", "new"}}); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Feed, DocumentRules)
{
    const QJsonObject item = archiveItem();
    QJsonArray hundred, hundredOne;
    for (int i = 0; i < 100; ++i)
        hundred.append(item);
    hundredOne = hundred;
    hundredOne.append(item);
    const auto document = [](const QJsonObject& root) { return QJsonDocument(root).toJson(); };

    EXPECT_TRUE(parseFeed(document({{"schema", 1}, {"items", hundred}})));
    EXPECT_FALSE(parseFeed(document({{"schema", 1}, {"items", hundredOne}})));
    EXPECT_FALSE(parseFeed(document({{"schema", 1}, {"items", QJsonArray{}}})));
    EXPECT_FALSE(parseFeed(document({{"schema", 2}, {"items", QJsonArray{item}}})));
    EXPECT_FALSE(parseFeed(document({{"items", QJsonArray{item}}})));
    EXPECT_FALSE(parseFeed(document({{"schema", 1}, {"items", QJsonArray{item, 7}}})));
    EXPECT_FALSE(parseFeed("[1, 2]"));
    EXPECT_FALSE(parseFeed("{\"schema\": 1, \"items\": ["));

    // The size limit counts bytes, padding included.
    QByteArray padded = feedWith(item);
    padded.append(QByteArray(maximumFeedSize - padded.size(), ' '));
    EXPECT_TRUE(parseFeed(padded));
    EXPECT_FALSE(parseFeed(padded + ' '));
}

TEST(Feed, ItemValues)
{
    QJsonObject item = archiveItem();
    item.insert("notes", "Faster.");
    item.insert("minimumSystem", QJsonObject{{"qt", "6.4.2"}});
    const auto items = parseFeed(feedWith(item));
    ASSERT_TRUE(items);
    const Item& parsed = items->front();
    EXPECT_EQ(parsed.version, "2.1");
    EXPECT_EQ(parsed.build, 21);
    EXPECT_EQ(parsed.url, QUrl("https://updates.example/sonivet-2.1.tar.xz"));
    EXPECT_EQ(parsed.length, 1000);
    EXPECT_EQ(parsed.installedSize, 5000);
    EXPECT_EQ(parsed.signature, QByteArray(64, 'S'));
    EXPECT_EQ(parsed.notes, "Faster.");
    EXPECT_EQ(parsed.minimumQt, "6.4.2");
    EXPECT_TRUE(parsed.minimumGlibc.isEmpty());
    EXPECT_FALSE(parsed.critical);
    EXPECT_FALSE(parsed.isInformationOnly());
}

} // namespace
