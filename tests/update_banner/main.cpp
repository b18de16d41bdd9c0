#include "Platform/Language/Language.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/PrivateSession.h"
#include "tests/support/TempDir.h"
#include "update_banner/WindowOrder.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <csignal>

// One QApplication for the whole run, on the offscreen platform unless one is named, in a private session with a
// session bus of the tests' own, where the icon's badge is
// published, for the application sonivet.desktop, which declares English only.
int main(int argc, char** argv)
{
    static TestSupport::TempDir home;
    TestSupport::usePrivateSession(home.path());
    // Offscreen unless a platform is named: the host's rules run once more on a real X server.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const pid_t bus = TestSupport::startPrivateBus(home.path());

    int result;
    {
        QApplication app(argc, argv);
        QApplication::setDesktopFileName(QStringLiteral("sonivet"));
        Language::setHostLocalizations({QStringLiteral("en")});
        // The application starts recording window activations before its first window.
        update_banner::WindowOrder::shared();
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    kill(bus, SIGTERM);
    return result;
}
