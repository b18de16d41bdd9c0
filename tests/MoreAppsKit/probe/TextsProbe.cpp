#include "MoreAppsKit/Texts.h"
#include "Platform/Language/Language.h"

#include <QCoreApplication>
#include <QTextStream>

// Prints the module's window title for a host that declares the languages
// given as arguments, in the language this process chooses from them and the
// user's (LANGUAGE), which is chosen once a process.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Language::setHostLocalizations(app.arguments().mid(1));
    QTextStream(stdout) << MoreAppsKit::moreMacAppsTitle();
    return 0;
}
