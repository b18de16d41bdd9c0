#include "tests/support/Screenshot.h"

#include <QImage>
#include <QTest>
#include <QWidget>

namespace TestSupport {

namespace {

// Where pictures go; none when $SONIVET_SCREENSHOTS is not set.
QString picturePath(const std::string& name)
{
    const QByteArray folder = qgetenv("SONIVET_SCREENSHOTS");
    if (folder.isEmpty())
        return {};
    return QString::fromUtf8(folder) + "/" + QString::fromStdString(name) + ".png";
}

} // namespace

void screenshot(QWidget& widget, const std::string& name)
{
    const QString path = picturePath(name);
    if (path.isEmpty())
        return;
    // Lay out what the last changes asked for, as the event loop would before painting.
    QTest::qWait(50);
    widget.grab().save(path);
}

void screenshot(const QImage& image, const std::string& name)
{
    const QString path = picturePath(name);
    if (!path.isEmpty())
        image.save(path);
}

} // namespace TestSupport
