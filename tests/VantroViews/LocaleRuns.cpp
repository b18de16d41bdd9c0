/*
 * Runs a check twice and restores the C and the Qt locale afterwards; a missing German locale
 * counts as a failure, not a skip.
 */
#include "LocaleRuns.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace TestLocales {

void inEach(const std::function<void()>& body)
{
    {
        SCOPED_TRACE("the starting locale");
        body();
    }
    // Copied at once, as a later setlocale call may overwrite the returned text.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const QLocale previousQt;
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        ADD_FAILURE() << "the de_DE.UTF-8 locale is missing: scripts/setup makes it";
        return;
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        SCOPED_TRACE("German");
        body();
    }
    std::setlocale(LC_ALL, previous.c_str());
    QLocale::setDefault(previousQt);
}

} // namespace TestLocales
