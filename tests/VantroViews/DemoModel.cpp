/*
 * Points the settings and the data folder at temporary directories, then builds and starts the
 * demo model, and shuts it down after each test. The redirection comes before the model is built,
 * so that nothing it reads or writes on the way up goes elsewhere.
 */
#include "DemoModel.h"

#include "Vantro/Model/LiveConfiguration.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTest>

void DemoModelTest::SetUp()
{
    const QString settings = QString::fromStdString(settings_.path().string());
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings);
    // On Linux, Qt takes GenericDataLocation from this variable, so liveFolder() resolves inside
    // the temporary folder too.
    qputenv("XDG_DATA_HOME", data_.path().c_str());
    model_ = std::make_unique<Vantro::AppModel>(true);
    model_->setOnboardingDone(true);
    model_->start();
    ASSERT_TRUE(waitFor([this] { return model_->inputState().isRunning(); })) << "the demo did not start";
}

void DemoModelTest::TearDown()
{
    // Runs while the temporary folders still exist: they are members and go only when the fixture
    // is destroyed, after TearDown.
    model_->shutdown();
    model_.reset();
}

bool DemoModelTest::waitFor(const std::function<bool()>& done, int milliseconds)
{
    return QTest::qWaitFor(done, milliseconds);
}

std::filesystem::path DemoModelTest::liveFolder()
{
    return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString())
         / Vantro::LiveConfiguration::supportFolderName().toStdString() / "Live";
}
