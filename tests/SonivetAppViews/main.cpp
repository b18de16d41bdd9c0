#include "tests/support/TempDir.h"

#include <QApplication>
#include <gtest/gtest.h>

// One QApplication for the whole run, on the offscreen platform, with the
// configuration home in a temporary folder so no user setting is touched.
int main(int argc, char** argv)
{
    static TestSupport::TempDir home;
    qputenv("XDG_CONFIG_HOME", home.path().c_str());
    qputenv("XDG_RUNTIME_DIR", home.path().c_str());
    // Live runs when a test switches to it: its list files stay here, and it
    // finds no sound server, so it plays the demo and reaches no real device.
    qputenv("XDG_DATA_HOME", home.path().c_str());
    qputenv("PULSE_SERVER", ("unix:" + (home.path() / "no-server").string()).c_str());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
