#include "tests/support/TempDir.h"

#include <QApplication>
#include <QSettings>
#include <gtest/gtest.h>

// One QApplication for the whole run, on the offscreen platform. The user's
// settings and data are never reached: both point into a temporary folder
// before Qt starts, and the tests move the settings into folders of their own.
int main(int argc, char** argv)
{
    static TestSupport::TempDir home;
    qputenv("XDG_RUNTIME_DIR", home.path().c_str());
    qputenv("XDG_CONFIG_HOME", home.path().c_str());
    qputenv("XDG_DATA_HOME", home.path().c_str());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
