// The start-up floor of a command-line tool: a QtCore program that prints
// its usage for --help and exits.
#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Measures audio files against a delivery preset."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("preset"), QStringLiteral("The delivery preset."), QStringLiteral("ID")});
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("Files or folders to measure."));
    parser.process(app);
    return 0;
}
