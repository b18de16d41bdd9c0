#include "tests/support/Screenshot.h"

#include <QImage>
#include <QTest>
#include <QWidget>

namespace TestSupport {

namespace {

// Where a picture of that name goes; empty when pictures are not kept.
QString destination(const std::string& name)
{
    const QByteArray folder = qgetenv("SONIVET_SCREENSHOTS");
    return folder.isEmpty() ? QString() : QString::fromUtf8(folder) + "/" + QString::fromStdString(name) + ".png";
}

} // namespace

void screenshot(QWidget& widget, const std::string& name)
{
    const QString path = destination(name);
    if (path.isEmpty())
        return;
    // Lay out what the last changes asked for, as the event loop would before painting.
    QTest::qWait(50);
    widget.grab().save(path);
}

void screenshot(const QImage& image, const std::string& name)
{
    const QString path = destination(name);
    if (!path.isEmpty())
        image.save(path);
}

} // namespace TestSupport
