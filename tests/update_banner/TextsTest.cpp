#include "update_banner/Texts.h"

#include "tests/support/LanguageProbe.h"

#include <gtest/gtest.h>

using namespace update_banner;

TEST(UpdateBannerTexts, EnglishAndSpanish)
{
    struct Case {
        const char* english;
        const char* spanish;
    };
    const Case cases[] = {
        {"Update available", "Actualización disponible"},
        {"%1 %2 is available", "%1 %2 está disponible"},
        {"What’s New", "Novedades"},
        {"Restart to Update", "Reiniciar para actualizar"},
        {"Won’t offer version %1 again. Later versions still show here.",
         "No se volverá a ofrecer la versión %1. Las versiones posteriores seguirán apareciendo aquí."},
        {"Not a text of the module", "Not a text of the module"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(localizedText(c.english, "en"), QString::fromUtf8(c.english));
        EXPECT_EQ(localizedText(c.english, "es"), QString::fromUtf8(c.spanish));
        EXPECT_EQ(localizedText(c.english, "fr"), QString::fromUtf8(c.english));
    }
    EXPECT_EQ(bannerLanguage(), "en");
    EXPECT_EQ(availableTitle("Sonivet", "2.1"), "Sonivet 2.1 is available");
    EXPECT_EQ(installHint("Sonivet"), "Downloads the update, then restarts Sonivet.");
    EXPECT_EQ(whatsNewInTitle("Sonivet", "2.1"), QString::fromUtf8("What’s New in Sonivet 2.1"));
}

TEST(UpdateBannerTexts, AnnouncementInTheProcessLanguage)
{
    struct Case {
        const char* name;
        QStringList host;
        const char* userLanguages;
        const char* text;
    };
    const Case cases[] = {
        {"a host declaring none searches the user's languages", {}, "fr_CA:es_ES:en_US",
         "Sonivet 2.1 está disponible. La barra de actualización está en la parte superior de la ventana."},
        {"Sonivet declares English only", {"en"}, "es_ES",
         "Sonivet 2.1 is available. The update bar is at the top of the window."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TestSupport::runLanguageProbe(UPDATE_BANNER_TEXTS_PROBE, c.host, c.userLanguages),
                  QString::fromUtf8(c.text));
    }
}
