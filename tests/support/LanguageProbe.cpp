#include "tests/support/LanguageProbe.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace TestSupport {

QString runLanguageProbe(const QString& program, const QStringList& hostLocalizations, const QString& userLanguages)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LANGUAGE", userLanguages);
    environment.insert("LANG", "C.UTF-8");
    environment.remove("LC_ALL");
    environment.remove("LC_MESSAGES");
    probe.setProcessEnvironment(environment);
    probe.start(program, hostLocalizations);
    if (!probe.waitForFinished(10000))
        return QStringLiteral("(the probe did not finish)");
    return QString::fromUtf8(probe.readAllStandardOutput());
}

} // namespace TestSupport
