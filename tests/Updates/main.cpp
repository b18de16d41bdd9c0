#include "tests/support/PrivateSession.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QSettings>
#include <gtest/gtest.h>

// One QApplication for the whole run, on the offscreen platform. The user's
// settings and data are never reached: the session is private (its folders
// temporary) before Qt starts, and the tests move the settings into folders of their own.
int main(int argc, char** argv)
{
    static TestSupport::TempDir home;
    TestSupport::usePrivateSession(home.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
