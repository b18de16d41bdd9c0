// The start-up floor of a window: a Qt Widgets hello-world that shows one
// label and runs until it is ended.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Hello, world"));
    label.show();
    return QApplication::exec();
}
