#include "Offers.h"
#include "ShownWindow.h"

#include "Platform/Desktop/OpenURL.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/LanguageProbe.h"
#include "tests/support/Palettes.h"
#include "tests/support/Screenshot.h"
#include "update_banner/ReleaseNotesPopover.h"
#include "update_banner/UpdateBanner.h"
#include "update_banner/UpdateBannerDescription.h"
#include "update_banner/UpdateBannerView.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <utility>

using namespace update_banner;

namespace {

// A main window `width` wide carrying the banner of `offer`; the answers land in `choices`.
struct Shown {
    Shown(int width, const UpdateBanner::Offer& offer) : window(shown<QMainWindow>({width, 200}))
    {
        banner.show(offer, [this](UpdateBannerChoice choice) { choices << choice; });
        view = window->findChild<UpdateBannerView*>();
        QTest::qWait(0);
    }

    ~Shown() { banner.dismiss(UpdateBannerChoice::later); }

    // The texts of the buttons on show, in order.
    QStringList buttons() const
    {
        QStringList texts;
        for (QAbstractButton* button : view->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            if (button->isVisible())
                texts << button->text();
        return texts;
    }

    UpdateBannerDescription::Candidate description() const
    {
        return view->findChild<UpdateBannerDescription*>()->candidate();
    }

    QAbstractButton* button(const QString& text) const
    {
        for (QAbstractButton* button : view->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            if (button->text() == text)
                return button;
        return nullptr;
    }

    ReleaseNotesPopover* popover() const { return view->findChild<ReleaseNotesPopover*>(); }

    // Presses the key and waits for the click it animates to land.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)
    {
        QTest::keyClick(window.get(), key, modifiers);
        QTest::qWait(250);
    }

    std::unique_ptr<QMainWindow> window;
    UpdateBanner banner;
    UpdateBannerView* view = nullptr;
    QList<UpdateBannerChoice> choices;
};

UpdateBanner::Offer installing()
{
    UpdateBanner::Offer offer = sonivet21();
    offer.stage = UpdateBannerStage::installing;
    return offer;
}

} // namespace

TEST(UpdateBannerView, TheDescriptionThatFitsAtThreeWidths)
{
    using Candidate = UpdateBannerDescription::Candidate;
    const struct {
        int width;
        Candidate description;
        const char* accessibleName;
    } cases[] = {
        {800, Candidate::titleAndCurrentVersion, "Sonivet 2.1 is available You have version 2.0."},
        {600, Candidate::title, "Sonivet 2.1 is available"},
        {500, Candidate::version, "Version 2.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Shown shown(c.width, sonivet21());
        EXPECT_EQ(shown.view->width(), c.width);
        EXPECT_EQ(shown.description(), c.description);
        EXPECT_EQ(shown.view->findChild<UpdateBannerDescription*>()->accessibleName(), c.accessibleName);
        EXPECT_EQ(shown.buttons(), (QStringList{"What’s New", "Skip This Version", "Later", "Install"}));
        for (const auto& [palette, suffix] : {std::pair{TestSupport::lightPalette(), "light"},
                                              std::pair{TestSupport::darkPalette(), "dark"}}) {
            TestSupport::PaletteScope colours(palette);
            QCoreApplication::processEvents();
            TestSupport::screenshot(shown.window->grab(QRect(0, 0, c.width, 60)).toImage(),
                                    "update-banner-" + std::to_string(c.width) + "-" + suffix);
        }
    }

    // The description follows a resize of the window.
    Shown shown(800, sonivet21());
    shown.window->resize(500, 200);
    QTest::qWait(0);
    EXPECT_EQ(shown.description(), Candidate::version);
    shown.window->resize(800, 200);
    QTest::qWait(0);
    EXPECT_EQ(shown.description(), Candidate::titleAndCurrentVersion);
}

TEST(UpdateBannerView, ButtonsTooltipsAndHints)
{
    Shown shown(800, sonivet21());
    const struct {
        const char* title;
        const char* tooltip;
        const char* hint;
    } cases[] = {
        {"What’s New", "Ctrl+Alt+Shift+N", "Shows what changed in version 2.1."},
        {"Skip This Version", "Ctrl+Alt+Shift+S", "Won’t offer version 2.1 again. Later versions still show here."},
        {"Later", "Ctrl+Alt+Shift+L", "Hides this until the next check."},
        {"Install", "Ctrl+Alt+Shift+I", "Downloads the update, then restarts Sonivet."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QAbstractButton* button = shown.button(QString::fromUtf8(c.title));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), c.tooltip);
        EXPECT_EQ(button->accessibleDescription(), QString::fromUtf8(c.hint));
    }
    EXPECT_EQ(shown.view->objectName(), "UpdateBanner");
    EXPECT_EQ(shown.view->accessibleName(), "Update available");
    auto* install = qobject_cast<QPushButton*>(shown.button("Install"));
    EXPECT_TRUE(install->isDefault());
    EXPECT_EQ(install->palette().color(QPalette::Button), shown.view->palette().color(QPalette::Highlight));
}

TEST(UpdateBannerView, Installing)
{
    Shown shown(800, installing());
    EXPECT_EQ(shown.buttons(), (QStringList{"What’s New", "Later", "Restart to Update"}));
    shown.button("What’s New")->click();
    ASSERT_TRUE(shown.view->showNotes());
    auto* install = shown.popover()->findChild<QPushButton*>("ReleaseNotesInstall");
    EXPECT_EQ(install->text(), "Restart to Update");

    // Skip's key does nothing while Skip is not shown.
    shown.popover()->reject();
    shown.key(Qt::Key_S);
    EXPECT_TRUE(shown.choices.isEmpty());
    EXPECT_TRUE(shown.banner.offer());
}

TEST(UpdateBannerView, KeysAnswer)
{
    const struct {
        Qt::Key key;
        UpdateBannerChoice choice;
    } cases[] = {
        {Qt::Key_L, UpdateBannerChoice::later},
        {Qt::Key_S, UpdateBannerChoice::skip},
        {Qt::Key_I, UpdateBannerChoice::install},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.choice));
        Shown shown(800, sonivet21());
        shown.key(c.key);
        EXPECT_EQ(shown.choices, QList{c.choice});
        EXPECT_FALSE(shown.banner.offer());
    }
    Shown shown(800, sonivet21());
    shown.key(Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(shown.choices.isEmpty());
    shown.key(Qt::Key_N);
    EXPECT_TRUE(shown.view->showNotes());
}

TEST(UpdateBannerView, ReleaseNotesPopover)
{
    UpdateBanner::Offer offer = sonivet21();
    offer.notes = QStringLiteral("• Faster checks\n• <b>Not bold</b>");
    offer.notesURL = QUrl(QStringLiteral("https://example.com/notes/2.1"));
    Shown shown(800, offer);
    QList<QUrl> opened;
    auto browser = std::exchange(Desktop::openURL, [&](const QUrl& url) { opened << url; });

    QAbstractButton* whatsNew = shown.button("What’s New");
    whatsNew->click();
    ASSERT_TRUE(shown.view->showNotes());
    ReleaseNotesPopover* popover = shown.popover();
    EXPECT_TRUE(popover->windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(TestSupport::inAccessibleTree(popover)) << "a screen reader finds the open notes";
    EXPECT_EQ(popover->width(), 380);
    // Under the button, centred on it (the offscreen platform nudges windows by 2 pixels).
    const QPoint below = whatsNew->mapToGlobal(QPoint(whatsNew->width() / 2, whatsNew->height()));
    EXPECT_NEAR(popover->y(), below.y(), 2);
    EXPECT_NEAR(popover->geometry().center().x(), below.x(), 3);
    auto* notes = popover->findChild<QTextEdit*>();
    EXPECT_EQ(notes->toPlainText(), offer.notes);
    EXPECT_TRUE(notes->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    for (const auto& [palette, suffix] :
         {std::pair{TestSupport::lightPalette(), "light"}, std::pair{TestSupport::darkPalette(), "dark"}}) {
        TestSupport::PaletteScope colours(palette);
        QCoreApplication::processEvents();
        TestSupport::screenshot(*popover, std::string("update-banner-notes-") + suffix);
    }

    // Open Release Notes opens the address and leaves the notes open.
    for (QAbstractButton* button : popover->findChildren<QAbstractButton*>())
        if (button->text() == "Open Release Notes")
            button->click();
    EXPECT_EQ(opened, QList{*offer.notesURL});
    EXPECT_TRUE(shown.view->showNotes());

    // Escape closes them and the offer stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(shown.view->showNotes());
    EXPECT_FALSE(TestSupport::inAccessibleTree(popover));
    EXPECT_TRUE(shown.banner.offer());
    EXPECT_TRUE(shown.choices.isEmpty());

    // Return closes them and installs.
    whatsNew->click();
    ASSERT_TRUE(shown.view->showNotes());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(shown.choices, QList{UpdateBannerChoice::install});
    EXPECT_FALSE(shown.banner.offer());
    Desktop::openURL = browser;
}

TEST(UpdateBannerView, AnAddressWithoutNotesIsOpened)
{
    UpdateBanner::Offer offer = sonivet21();
    offer.notes.clear();
    offer.notesURL = QUrl(QStringLiteral("https://example.com/notes/2.1"));
    Shown shown(800, offer);
    QList<QUrl> opened;
    auto browser = std::exchange(Desktop::openURL, [&](const QUrl& url) { opened << url; });
    shown.button("What’s New")->click();
    EXPECT_EQ(opened, QList{*offer.notesURL});
    EXPECT_FALSE(shown.view->showNotes());
    EXPECT_EQ(shown.popover(), nullptr);
    Desktop::openURL = browser;
}

TEST(UpdateBannerView, SpanishForAHostDeclaringNone)
{
    // The keys' tooltips are the application's texts, which have no Spanish.
    EXPECT_EQ(TestSupport::runLanguageProbe(UPDATE_BANNER_VIEW_PROBE, {}, "es"),
              QString::fromUtf8("Actualización disponible\n"
                                "Sonivet 2.1 está disponible Tienes la versión 2.0.\n"
                                "Novedades | Ctrl+Alt+Shift+N | Muestra qué cambió en la versión 2.1.\n"
                                "Omitir esta versión | Ctrl+Alt+Shift+S | No se volverá a ofrecer la versión 2.1. "
                                "Las versiones posteriores seguirán apareciendo aquí.\n"
                                "Más tarde | Ctrl+Alt+Shift+L | Oculta esto hasta la próxima comprobación.\n"
                                "Instalar | Ctrl+Alt+Shift+I | Descarga la actualización y después reinicia Sonivet.\n"
                                "Novedades de Sonivet 2.1\n"
                                "Abrir notas de la versión\n"
                                "Cerrar\n"
                                "Instalar\n"));
}
