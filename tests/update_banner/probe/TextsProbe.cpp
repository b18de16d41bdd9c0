#include "Platform/Language/Language.h"
#include "update_banner/Texts.h"

#include <QCoreApplication>
#include <QTextStream>

// Prints the announcement of Sonivet 2.1 for a host that declares the
// languages given as arguments, in the language this process chooses from
// them and the user's (LANGUAGE), which is chosen once a process.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Language::setHostLocalizations(app.arguments().mid(1));
    QTextStream(stdout) << update_banner::announcementText(QStringLiteral("Sonivet"), QStringLiteral("2.1"));
    return 0;
}
