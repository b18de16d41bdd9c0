#include "Platform/Language/Language.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <gtest/gtest.h>

// One QApplication for the whole run, on the offscreen platform, with the data
// folders in a temporary folder, for a host that declares English only.
int main(int argc, char** argv)
{
    static TestSupport::TempDir home;
    qputenv("XDG_RUNTIME_DIR", home.path().c_str());
    qputenv("XDG_DATA_HOME", home.path().c_str());
    qputenv("XDG_CONFIG_HOME", home.path().c_str());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Language::setHostLocalizations({QStringLiteral("en")});
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
