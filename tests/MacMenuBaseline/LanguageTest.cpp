#include "Platform/Language/Language.h"
#include "MacMenuBaseline/Texts.h"

#include <gtest/gtest.h>

using namespace MacMenuBaseline;
using namespace Language;

namespace {

const QStringList none;
const QStringList baseOnly{QStringLiteral("Base")};

TEST(Language, FollowsTheHostElseTheUsersLanguages)
{
    struct Case {
        const char* name;
        QStringList localizations;
        QStringList preferred;
        QStringList user;
        QString language;
    };
    const Case cases[] = {
        {"host prefers German", {"de", "en"}, {"de"}, {"es"}, "en"},
        {"host prefers Mexican Spanish", {"es-MX", "en"}, {"es-MX"}, {"en"}, "es"},
        {"host prefers Latin American Spanish", {"es-419", "en"}, {"es-419"}, {"en"}, "es"},
        {"host prefers British English", {"en-GB", "es"}, {"en-GB"}, {"es"}, "en"},
        {"host declares but prefers none", {"fr"}, none, {"es"}, "en"},
        {"host declares English only", {"en"}, {"en"}, {"es-ES"}, "en"},
        {"Base only: first user language the module has", baseOnly, none, {"fr-CA", "es-ES", "en-US"}, "es"},
        {"Base only, Base preferred", baseOnly, baseOnly, {"fr-CA", "en-US", "es"}, "en"},
        {"no localizations: the user's languages", none, none, {"es_419"}, "es"},
        {"Base only, no user language the module has", baseOnly, none, {"fr", "de"}, "en"},
        {"nothing at all", none, none, none, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseLanguage(c.localizations, c.preferred, c.user), c.language);
    }
}

TEST(Language, ReducesIdentifiersToTheirLanguageCode)
{
    const std::pair<QString, QString> cases[] = {
        {"es-419", "es"}, {"en-GB", "en"}, {"es_MX", "es"}, {"fr-CA", "fr"}, {"en", "en"}, {"Base", "Base"},
    };
    for (const auto& [identifier, code] : cases)
        EXPECT_EQ(languageCode(identifier), code) << identifier.toStdString();
}

TEST(Language, OrdersTheHostsLocalizationsByTheUsersLanguages)
{
    struct Case {
        const char* name;
        QStringList localizations;
        QStringList user;
        QStringList preferred;
    };
    const Case cases[] = {
        {"by language code", {"en", "es"}, {"es-MX", "en-US"}, {"es", "en"}},
        {"the user's order before exact matches", {"en-US", "es"}, {"es-MX", "en-US"}, {"es", "en-US"}},
        {"exact match before another region", {"es", "es-MX"}, {"es-MX"}, {"es-MX", "es"}},
        {"unmatched ones follow as declared", {"Base", "de", "en"}, {"fr"}, {"de", "en"}},
        {"English only", {"en"}, {"es-ES"}, {"en"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(preferredLocalizations(c.localizations, c.user), c.preferred);
    }
}

TEST(Language, TextsComeInEnglishAndSpanish)
{
    struct Case {
        QString key;
        QString language;
        QString text;
    };
    const Case cases[] = {
        {"Close Window", "en", "Close Window"}, {"%1 Help", "en", "%1 Help"},
        {"Close Window", "es", "Cerrar ventana"}, {"%1 Help", "es", "Ayuda de %1"},
        {"Close Window", "fr", "Close Window"},  // no table: the key
        {"Unknown", "es", "Unknown"},           // no entry: the key
    };
    for (const Case& c : cases)
        EXPECT_EQ(localizedText(c.key, c.language), c.text) << c.key.toStdString() << " " << c.language.toStdString();
}

TEST(Language, IsChosenOnceForTheProcess)
{
    // The test host declares English only.
    EXPECT_EQ(language(), "en");
    EXPECT_EQ(text(QStringLiteral("Close Window")), "Close Window");
    setHostLocalizations({QStringLiteral("es")});
    EXPECT_EQ(language(), "en");
    setHostLocalizations({QStringLiteral("en")});
}

} // namespace
