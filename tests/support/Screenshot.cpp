#include "tests/support/Screenshot.h"

#include <QTest>
#include <QWidget>

namespace TestSupport {

void screenshot(QWidget& widget, const std::string& name)
{
    const QByteArray folder = qgetenv("SONIVET_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // Lay out what the last changes asked for, as the event loop would before painting.
    QTest::qWait(50);
    widget.grab().save(QString::fromUtf8(folder) + "/" + QString::fromStdString(name) + ".png");
}

} // namespace TestSupport
