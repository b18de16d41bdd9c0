#include "ViewsFixture.h"

#include "SonivetApp/Settings.h"

#include "Platform/Desktop/PathText.h"

#include "tests/support/AudioFixtures.h"

#include <QTest>
#include <QWidget>

using namespace SonivetApp;
using Desktop::pathText;

void ViewsTest::SetUp()
{
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, pathText(settings.path()));
    ASSERT_TRUE(Settings::store()->fileName().startsWith(pathText(settings.path()))) << "the user's own settings";
    model = std::make_unique<AppModel>(false);
}

void ViewsTest::TearDown()
{
    model.reset();
}

std::filesystem::path ViewsTest::tone(const std::string& name, double dB, double seconds) const
{
    const auto path = folder / name;
    TestSupport::soxSine(path, 2, seconds, dB, {"-b", "24"});
    return path;
}

bool ViewsTest::waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 60'000);
}

void ViewsTest::screenshot(QWidget& widget, const std::string& name)
{
    const QByteArray folder = qgetenv("SONIVET_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // Lay out what the last changes asked for, as the event loop would before painting.
    QTest::qWait(50);
    widget.grab().save(QString::fromUtf8(folder) + "/" + QString::fromStdString(name) + ".png");
}
