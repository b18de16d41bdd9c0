#include "ViewsFixture.h"

#include "SonivetApp/PathText.h"
#include "SonivetApp/Settings.h"

#include "tests/support/Process.h"

#include <QTest>
#include <QWidget>

#include <charconv>

using namespace SonivetApp;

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
    const auto number = [](double value) {
        char text[32];
        return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
    };
    const auto path = folder / name;
    std::filesystem::create_directories(path.parent_path());
    const auto result = TestSupport::run({"sox", "-n", "-r", "48000", "-c", "2", "-b", "24", path.string(), "synth",
                                          number(seconds), "sine", "997", "gain", number(dB)});
    if (result.exitCode != 0)
        ADD_FAILURE() << "sox: " << result.err;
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
