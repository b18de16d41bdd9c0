#include "tests/support/TempDir.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// One QGuiApplication for the whole run (the PDF report lays out text with the
// system's fonts), on the offscreen platform. No user setting is ever touched:
// the configuration home points into a temporary folder before Qt starts, and
// every test moves the settings into a folder of its own as well.
int main(int argc, char** argv)
{
    static TestSupport::TempDir home;
    qputenv("XDG_CONFIG_HOME", home.path().c_str());
    qputenv("XDG_RUNTIME_DIR", home.path().c_str());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
