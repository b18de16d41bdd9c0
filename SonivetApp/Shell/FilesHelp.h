#pragma once

#include "SonivetApp/Files/HelpPage.h"

#include "Platform/Desktop/Symbol.h"

#include <QString>
#include <QStringList>

namespace SonivetApp {

// A help page's row in the help window's sidebar.
struct HelpLabel {
    QString title;
    Desktop::Symbol symbol;
};

// Any page's title with its symbol, Files or Live, translated.
HelpLabel helpLabel(const HelpPage& page);

// Any page's paragraphs in order, Files or Live, translated.
QStringList helpParagraphs(const HelpPage& page);

// A Files page's paragraphs in order, translated.
QStringList filesHelpParagraphs(FilesTopic topic);

// A Files page's title with its symbol.
HelpLabel filesHelpLabel(FilesTopic topic);

} // namespace SonivetApp
