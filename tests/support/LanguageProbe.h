#pragma once

#include <QString>
#include <QStringList>

namespace TestSupport {

// Runs a probe program that prints a module's text for a host declaring the
// localizations in `hostLocalizations`, with the user's languages
// `userLanguages` (as LANGUAGE, "fr_CA:es_ES"), and returns what it printed.
// The module's language is chosen once a process, so each choice takes one.
QString runLanguageProbe(const QString& program, const QStringList& hostLocalizations, const QString& userLanguages);

} // namespace TestSupport
