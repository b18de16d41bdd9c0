/*
 * Points QSettings and the generic data location at the test's two temporary folders before the
 * test body runs, and gives tests helpers that read the redirected store or run the event loop
 * while they wait.
 */
#include "tests/Vantro/ModelFixture.h"

#include "Platform/Desktop/Settings.h"

#include <QStandardPaths>
#include <QTest>

namespace {

QString pathText(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

} // namespace

void LiveModelTest::SetUp()
{
    // QSettings::setPath covers one format per call, hence the loop over both.
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, pathText(settings.path()));
    qputenv("XDG_DATA_HOME", data.path().c_str());
    // A fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE(stored()->fileName().startsWith(pathText(settings.path()))) << "the user's own settings are near";
    ASSERT_TRUE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).startsWith(pathText(data.path())));
}

void LiveModelTest::TearDown()
{
    qunsetenv("XDG_DATA_HOME");
}

std::unique_ptr<QSettings> LiveModelTest::stored() const
{
    return Desktop::Settings::store();
}

std::filesystem::path LiveModelTest::liveFolder() const
{
    return data.path() / "Sonivet" / "Live";
}

void LiveModelTest::wait(int milliseconds)
{
    QTest::qWait(milliseconds);
}

void LiveModelTest::settle(const Vantro::AppModel& model)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.referencesPending(); }, 60'000));
}
