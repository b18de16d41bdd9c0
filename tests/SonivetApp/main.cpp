#include "tests/support/PrivateBus.h"
#include "tests/support/TempDir.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <csignal>

// One QGuiApplication for the whole run (the PDF report lays out text with the
// system's fonts), on the offscreen platform. No user setting is ever touched:
// the configuration home points into a temporary folder before Qt starts, and
// every test moves the settings into a folder of its own as well.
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
    // A bus of the tests' own, so that no test ever reaches the desktop's file manager.
    const pid_t bus = TestSupport::startPrivateBus(home.path());

    int result;
    {
        QGuiApplication app(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    kill(bus, SIGTERM);
    return result;
}
