/*
 * Checks the list view from outside: which rows appear and in what order, what they say to the
 * user and to assistive technologies, and which address each one opens. The Views fixture puts
 * entries straight into a list, builds a view over it and shows it; helpers then read the rows and
 * footer back from the widget tree. Separate tests cover symbols, translated texts and the choice
 * of language. Some state belongs to the whole process, namely the URL handler and the list's
 * memo, so the tests that touch it put it back.
 */
#include "FeedFixtures.h"

#include "MoreAppsKit/MoreAppsList.h"
#include "MoreAppsKit/MoreAppsListView.h"
#include "MoreAppsKit/MoreAppsRow.h"
#include "MoreAppsKit/MoreAppsValidator.h"
#include "MoreAppsKit/Texts.h"
#include "MoreAppsKit/TintColor.h"

#include "tests/support/LanguageProbe.h"
#include "tests/support/Palettes.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace MoreAppsKit;

namespace {

// Receives the addresses the views open instead of the desktop.
class OpenedURLs : public QObject {
    Q_OBJECT
public:
    // Qt calls the slot by its name through the meta-object, so `open` must remain a slot, and the
    // class needs Q_OBJECT and the moc include at the end. Just https is taken over; other schemes
    // would still reach the desktop.
    OpenedURLs() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // The handler applies to the whole process, so it is removed before this object goes away.
    ~OpenedURLs() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    // Kept in the order of opening, with repeats, so a test can compare the whole sequence.
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

MoreAppsEntry entry(const QString& id, const QString& url, const QString& name = "Tally")
{
    return {id, name, "Counts what matters, line by line.", "waveform.path", "teal", url, std::nullopt,
            std::nullopt};
}

const QList<MoreAppsEntry> sample{
    entry("store", "https://apps.apple.com/app/id1", "Ledger"),
    entry("site", "https://pellowin.com/mac/site", "Tally"),
    entry("www", "https://www.pellowin.com/mac/www", "Quill"),
    entry("shop", "https://pellowin.gumroad.com/l/shop", "Metronome"),
};

class Views : public testing::Test {
protected:
    // A view over a list showing `apps` (already validated) with the host's configuration.
    MoreAppsListView* view(const QList<MoreAppsEntry>& apps, bool isDirect, const QString& utmSource = "sonivet")
    {
        // The last argument is false here and true in the test that waits for a refresh.
        const MoreAppsConfig config("sonivet", utmSource, isDirect, std::nullopt, false);
        // There is no built-in document and no fetch function, so what the view shows can come
        // only from the apply call below.
        MoreAppsLoader loader{{}, QString::fromStdString(folder.path().string()), [] { return std::nullopt; },
                              [] { return QDateTime::currentDateTimeUtc(); }, {}};
        auto* list = new MoreAppsList(config, loader, false);
        // Entries go in without passing the validator, which lets tests show a tint or link that
        // decoding would refuse. Applying them before the view is built means it finds them at
        // construction.
        list->apply(MoreAppsFeed{1, apps}, MoreAppsSource::bundled);
        // Destroys the view of an earlier call, so pointers to that view or its rows must not be
        // used after calling view again.
        shown.reset(new MoreAppsListView(list));
        shown->resize(440, 400);
        shown->show();
        // EXPECT is needed here, because ASSERT returns without a value and would not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
        return shown.get();
    }

    static QList<MoreAppsRow*> rows(const MoreAppsListView* view)
    {
        // Searches by type, so the see-all row is found too: four entries in a direct build give
        // five rows. Tests rely on the children's order matching the order on screen.
        return view->widget()->findChildren<MoreAppsRow*>();
    }

    static QStringList titles(const MoreAppsListView* view)
    {
        QStringList found;
        for (MoreAppsRow* row : rows(view))
            found.append(row->title());
        return found;
    }

    static QString footer(MoreAppsListView* view)
    {
        // Finds the label by its object name, so renaming it in the view means changing this too.
        return view->findChild<QLabel*>("moreAppsFooter")->text();
    }

    TestSupport::TempDir folder;
    // Declared after `folder`, so it is destroyed first and the view is gone before its folder is.
    std::unique_ptr<MoreAppsListView> shown;
};

TEST_F(Views, OrderSeeAllAndFooterFollowTheBuild)
{
    struct Case {
        const char* name;
        QList<MoreAppsEntry> apps;
        bool isDirect;
        QStringList titles;
        QString footer;
    };
    const QString seeAll = "See all Mac apps on pellowin.com";
    const QString direct = "App Store apps open in the App Store; the others open on pellowin.com.";
    // The see-all row and the footer follow the build and not the entries: a direct build with no
    // entries still has the row, and an App Store build with none still has its footer.
    const Case cases[] = {
        {"direct", sample, true, {"Ledger", "Tally", "Quill", "Metronome", seeAll}, direct},
        {"through the App Store", {sample[0]}, false, {"Ledger"}, "Each one opens in the App Store."},
        {"empty, direct", {}, true, {seeAll}, direct},
        {"empty, through the App Store", {}, false, {}, "Each one opens in the App Store."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoreAppsListView* subject = view(c.apps, c.isDirect);
        EXPECT_EQ(titles(subject), c.titles);
        EXPECT_EQ(footer(subject), c.footer);
        // The object name must be present exactly when the build is direct, which the title check
        // alone would not show.
        EXPECT_EQ(subject->findChild<MoreAppsRow*>("seeAllMacAppsRow") != nullptr, c.isDirect);
    }
}

TEST_F(Views, RowsAreLinksNamedByWhereTheyOpen)
{
    MoreAppsListView* subject = view(sample, true);
    // The wording depends on the host. Links with and without www are both named pellowin.com,
    // while the Gumroad link is said to open in the browser.
    const QStringList labels{"Opens Ledger in the App Store", "Opens Tally on pellowin.com",
                             "Opens Quill on pellowin.com", "Opens Metronome in your browser",
                             "See all Mac apps on pellowin.com"};
    const QList<MoreAppsRow*> found = rows(subject);
    ASSERT_EQ(found.size(), labels.size());
    for (int i = 0; i < found.size(); ++i) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(found[i]);
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->role(), QAccessible::Link);
        EXPECT_EQ(accessible->text(QAccessible::Name), labels[i]);
        // No children means a screen reader meets the row as a single link, not as an icon and
        // separate texts.
        EXPECT_EQ(accessible->childCount(), 0);
        // Rows 0 to 3 are entries and give their detail as the description. Row 4 is see-all,
        // which has none.
        EXPECT_EQ(accessible->text(QAccessible::Description),
                  i < 4 ? "Counts what matters, line by line." : QString());
    }
}

TEST_F(Views, ClickOpensTheExactAddress)
{
    // Must exist before the first click, or the addresses would go to the real desktop.
    OpenedURLs opened;
    MoreAppsListView* subject = view(sample, true);
    const QList<MoreAppsRow*> found = rows(subject);
    ASSERT_EQ(found.size(), 5);
    // Clicks the middle of the rows in display order, so the recorded addresses can be compared by
    // position.
    for (MoreAppsRow* row : found)
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    // Assistive technologies press the same way.
    QAccessible::queryAccessibleInterface(found[0])->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    const QString campaign = "?utm_source=sonivet&utm_medium=mac-app&utm_campaign=more-apps";
    // Five clicks and one press make six addresses, the last repeating the first row's. The App
    // Store and Gumroad addresses carry no campaign, and see-all adds utm_content to its own.
    EXPECT_EQ(opened.urls, QList<QUrl>({QUrl("https://apps.apple.com/app/id1"),
                                        QUrl("https://pellowin.com/mac/site" + campaign),
                                        QUrl("https://www.pellowin.com/mac/www" + campaign),
                                        QUrl("https://pellowin.gumroad.com/l/shop"),
                                        QUrl("https://pellowin.com/mac" + campaign + "&utm_content=all"),
                                        QUrl("https://apps.apple.com/app/id1")}));
}

TEST_F(Views, FeedTextIsShownAsWrittenAndFallsBack)
{
    // Text that looks like HTML must come back character for character, both in the title and in
    // the accessible name, with no tag removed and no entity decoded.
    MoreAppsEntry markup = entry("markup", "https://pellowin.com/mac/markup", "<b>x</b> &amp; y");
    MoreAppsEntry unknown = entry("unknown", "https://apps.apple.com/app/id9");
    // Neither value is known to the view. The checks below expect the app.fill symbol and the blue
    // tint in their place, so the row still appears.
    unknown.symbol = "no.such.symbol";
    unknown.tint = "Red";
    MoreAppsEntry translated = entry("translated", "https://apps.apple.com/app/id8", "Tally");
    translated.localized = QMap<QString, MoreAppsEntry::Localized>{{"en", {"Tally Pro", std::nullopt}},
                                                                   {"es", {"Cuenta", "Cuenta."}}};
    MoreAppsListView* subject = view({markup, unknown, translated}, true);
    const QList<MoreAppsRow*> found = rows(subject);
    ASSERT_EQ(found.size(), 4);
    EXPECT_EQ(found[0]->title(), "<b>x</b> &amp; y");
    EXPECT_EQ(found[0]->accessibleName(), "Opens <b>x</b> &amp; y on pellowin.com");
    EXPECT_EQ(found[0]->symbol(), Desktop::Symbol::waveformPath);
    EXPECT_EQ(found[1]->symbol(), Desktop::Symbol::appFill);
    for (const QPalette& palette : {TestSupport::lightPalette(), TestSupport::darkPalette()}) {
        EXPECT_EQ(moreAppsTintColor(found[1]->tint(), palette), moreAppsTintColor("blue", palette));
        EXPECT_EQ(moreAppsTintColor("unknown", palette), moreAppsTintColor("blue", palette));
        // Shows that the two checks above mean something: they would also pass if the function
        // gave blue for any name.
        EXPECT_NE(moreAppsTintColor("red", palette), moreAppsTintColor("blue", palette));
    }
    // The module language (English here) picks the translated name and keeps the base detail.
    EXPECT_EQ(found[2]->title(), "Tally Pro");
    EXPECT_EQ(found[2]->detail(), "Counts what matters, line by line.");
    EXPECT_EQ(found[2]->accessibleName(), "Opens Tally Pro in the App Store");
    // An entry whose link does not parse has no row; the validator never lets one through.
    MoreAppsEntry broken = entry("broken", "https://pellowin.com/a b");
    // This build has no see-all row, so the one title left is that of `unknown`, which uses the
    // default name. The call replaces the earlier view, so `found` and `subject` are no longer
    // valid after it.
    EXPECT_EQ(titles(view({broken, unknown}, false)), QStringList{"Tally"});
}

TEST(Symbols, FoundByDottedNameAndDrawn)
{
    // The whole name must match, with case: "App.fill" and "app" find nothing. "1.circle.fill"
    // maps to oneCircleFill, as a C++ identifier cannot begin with a digit.
    const std::pair<const char*, std::optional<Desktop::Symbol>> cases[] = {
        {"app.fill", Desktop::Symbol::appFill},
        {"arrow.up.forward.app", Desktop::Symbol::arrowUpForwardApp},
        {"square.grid.2x2.fill", Desktop::Symbol::squareGrid2x2Fill},
        {"waveform.badge.magnifyingglass", Desktop::Symbol::waveformBadgeMagnifyingglass},
        {"1.circle.fill", Desktop::Symbol::oneCircleFill},
        {"App.fill", std::nullopt},
        {"app", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, symbol] : cases)
        EXPECT_EQ(Desktop::symbolNamed(QString::fromLatin1(name)), symbol) << name;
    for (Desktop::Symbol symbol :
         {Desktop::Symbol::appFill, Desktop::Symbol::arrowUpForwardApp, Desktop::Symbol::squareGrid2x2Fill}) {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so without this the count below could include
        // pixels that were not drawn.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Desktop::paintSymbol(painter, QRectF(0, 0, 32, 32), symbol, Qt::black);
        // Ends the painting before the pixels are read.
        painter.end();
        int inked = 0;
        // Adds one for each pixel that is more than about half opaque. Over 40 of the 1024 must be
        // inked, which catches a symbol that draws nothing without fixing its shape.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                inked += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(inked, 40) << int(symbol);
    }
}

TEST_F(Views, SeeAllAddress)
{
    // An unusable source is replaced by "mac-app", so this address keeps its campaign, whereas an
    // entry's link drops the whole query. The limit is again 60 characters.
    const std::pair<QString, QString> cases[] = {
        {"sonivet", "sonivet"}, {"Sonivet", "mac-app"},           {"-sonivet", "mac-app"},
        {"", "mac-app"},        {QString(61, 's'), "mac-app"}, {QString(60, 's'), QString(60, 's')},
    };
    for (const auto& [source, used] : cases)
        EXPECT_EQ(seeAllMacAppsURL(source),
                  QUrl("https://pellowin.com/mac?utm_source=" + used +
                       "&utm_medium=mac-app&utm_campaign=more-apps&utm_content=all"))
            << source.toStdString();
}

TEST_F(Views, ARefreshThatArrivesRebuildsTheRows)
{
    const MoreAppsConfig config("sonivet", std::nullopt, true, std::nullopt, true);
    const QByteArray answer = MoreAppsTests::feedDocument(2);
    // The built-in copy has one entry and the fetched answer has two, so the number of rows tells
    // which one is on screen. The answer is given in memory with status 200, so no network is
    // used.
    MoreAppsLoader loader{MoreAppsLoader::builtInFeeds(), QString::fromStdString(folder.path().string()),
                          [] { return std::optional(MoreAppsTests::feedDocument(1)); },
                          [] { return QDateTime::currentDateTimeUtc(); },
                          [answer](const QNetworkRequest&) {
                              return std::optional(MoreAppsHTTPResponse{200, {}, {}, answer});
                          }};
    auto* list = new MoreAppsList(config, loader, false);
    MoreAppsListView subject(list);
    EXPECT_EQ(titles(&subject).size(), 2);  // the built-in entry and see-all
    // Set up before the view is shown, so that no signal is missed.
    QSignalSpy changed(list, &MoreAppsList::appsChanged);
    subject.show();  // coming on screen asks for a refresh
    // wait sees only signals that arrive while it runs, up to 5 seconds. It relies on the refresh
    // ending through the event loop and not inside show.
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(titles(&subject), QStringList({"Tally app-1", "Tally app-2", "See all Mac apps on pellowin.com"}));
}

TEST_F(Views, ForThisApplicationShowsTheBuiltInCopyWithoutItsOwnEntry)
{
    // The memo is shared by the whole process. It is cleared here so an earlier test cannot supply
    // the entries, and again at the end so this test leaves nothing behind.
    MoreAppsList::processMemo() = {};
    const MoreAppsListView subject(MoreAppsConfig("sonivet", "sonivet", true, std::nullopt, false));
    EXPECT_EQ(subject.list().source(), MoreAppsSource::bundled);
    // Read together with the source check above: a built-in feed was taken, so the empty list does
    // not come from a failed load.
    EXPECT_TRUE(subject.list().apps().isEmpty());
    EXPECT_EQ(titles(&subject), QStringList{"See all Mac apps on pellowin.com"});
    EXPECT_EQ(MoreAppsList::processMemo().source, MoreAppsSource::bundled);
    MoreAppsList::processMemo() = {};
}

TEST(Texts, EnglishAndSpanish)
{
    struct Case {
        const char* english;
        const char* spanish;
    };
    // The English text is itself the key. A text with no translation comes back as it is, and so
    // does a known text in a language the module lacks, such as "fr". The %1 and %2 marks stay in
    // place for the caller to fill.
    const Case cases[] = {
        {"More Mac Apps", "Más apps para Mac"},
        {"More Mac Apps…", "Más apps para Mac…"},
        {"Each one opens in the App Store.", "Cada una se abre en la App Store."},
        {"Opens %1 on %2", "Abre %1 en %2"},
        {"See all Mac apps on %1", "Ver todas las apps para Mac en %1"},
        {"Not a text of the module", "Not a text of the module"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(localizedText(c.english, "en"), QString::fromUtf8(c.english));
        EXPECT_EQ(localizedText(c.english, "es"), QString::fromUtf8(c.spanish));
        EXPECT_EQ(localizedText(c.english, "fr"), QString::fromUtf8(c.english));
    }
    // From here the checks use the language of the test process itself, which must be English for
    // them to pass.
    EXPECT_EQ(moreAppsLanguage(), "en");
    EXPECT_EQ(moreMacAppsTitle(), "More Mac Apps");
    EXPECT_EQ(moreMacAppsMenuTitle(), QString::fromUtf8("More Mac Apps…"));
    EXPECT_EQ(moreAppsMadeByText("Sonivet"), "Sonivet is made by Quorbelle, who also make other small Mac apps.");
}

TEST(Texts, LanguageOfAProcess)
{
    struct Case {
        const char* name;
        QStringList host;
        const char* userLanguages;
        const char* title;
    };
    // With no declared languages, the user's list is searched in order: French has no texts, so
    // Spanish wins over the later English. With "de" and "es" declared, German is matched first
    // and its missing texts give English, without going on to Spanish. "es-419" and "es_419" count
    // as the same language and get the Spanish texts.
    const Case cases[] = {
        {"a host declaring none searches the user's languages", {}, "fr_CA:es_ES:en_US", "Más apps para Mac"},
        {"a host preferring German gets English", {"de", "es"}, "de_DE:es_ES", "More Mac Apps"},
        {"Sonivet declares English only", {"en"}, "es_ES", "More Mac Apps"},
        {"a host preferring Latin American Spanish", {"en", "es-419"}, "es_419:en", "Más apps para Mac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TestSupport::runLanguageProbe(MOREAPPS_TEXTS_PROBE, c.host, c.userLanguages),
                  QString::fromUtf8(c.title));
    }
}

TEST_F(Views, Screenshots)
{
    MoreAppsEntry localized = entry("quill", "https://www.pellowin.com/mac/quill", "Quill");
    localized.symbol = "doc.waveform";
    localized.tint = "orange";
    // Much longer than the other details, so the pictures also show how a row copes with long
    // text.
    localized.detail = "Turns long recordings into tidy transcripts you can search, with speakers named.";
    MoreAppsEntry metronome = entry("metronome", "https://apps.apple.com/app/id3", "Metronome");
    metronome.symbol = "metronome";
    metronome.tint = "pink";
    MoreAppsEntry unknown = entry("unknown", "https://pellowin.gumroad.com/l/x", "<b>x</b> &amp; y");
    unknown.symbol = "no.such.symbol";
    MoreAppsListView* subject = view({sample[0], localized, metronome, unknown}, true);
    for (const auto& [palette, suffix] : {std::pair{TestSupport::lightPalette(), "light"},
                                          std::pair{TestSupport::darkPalette(), "dark"}}) {
        // Must be a named variable, so that it lives until the end of this turn; an unnamed
        // temporary would be gone before the picture is taken.
        TestSupport::PaletteScope colours(palette);
        // Lets pending events from the palette change reach the widgets before the picture is
        // taken.
        QCoreApplication::processEvents();
        TestSupport::screenshot(*subject, std::string("more-apps-") + suffix);
    }
    // The one check on layout here, made on the first entry's row; the pictures themselves are not
    // compared in this test.
    EXPECT_GT(rows(subject).first()->height(), 36);
}

} // namespace

#include "ViewsTest.moc"
