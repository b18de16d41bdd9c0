#include "Platform/Language/Language.h"
#include "tests/support/PrivateSession.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <gtest/gtest.h>

// One QApplication for the whole run, on the offscreen platform, in a private
// session, for a host that declares English only, as Sonivet does.
int main(int argc, char** argv)
{
    static TestSupport::TempDir home;
    TestSupport::usePrivateSession(home.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Language::setHostLocalizations({QStringLiteral("en")});
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
