/*
 * Points user-scope QSettings at a temporary folder before the model is made, then gives tests
 * measurable sine files and an event-loop wait to drive that model with.
 */
#include "ViewsFixture.h"

#include "Platform/Desktop/PathText.h"
#include "Platform/Desktop/Settings.h"

#include "tests/support/AudioFixtures.h"
#include "tests/support/Screenshot.h"

#include <QTest>
#include <QWidget>

using namespace SonivetApp;
using Desktop::pathText;

void ViewsTest::SetUp()
{
    // setPath leaves existing QSettings objects as they are, so both formats are redirected before
    // the store is asked for its file name.
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, pathText(settings.path()));
    ASSERT_TRUE(Desktop::Settings::store()->fileName().startsWith(pathText(settings.path()))) << "the user's own settings";
    model = std::make_unique<AppModel>(false);
}

void ViewsTest::TearDown()
{
    // The model goes first, while both temporary folders still exist.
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
    TestSupport::screenshot(widget, name);
}
