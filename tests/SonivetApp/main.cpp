#include "tests/support/PrivateBus.h"
#include "tests/support/PrivateSession.h"
#include "tests/support/TempDir.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <csignal>

// One QGuiApplication for the whole run (the PDF report lays out text with the
// system's fonts), on the offscreen platform. No user setting is ever touched:
// the session is private (its folders temporary) before Qt starts, and every
// test moves the settings into a folder of its own as well.
int main(int argc, char** argv)
{
    static TestSupport::TempDir home;
    TestSupport::usePrivateSession(home.path());
    // Live runs when a test switches to it: its list files stay here, and it
    // finds no sound server, so it plays the demo and reaches no real device.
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
