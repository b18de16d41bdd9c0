/*
 * Checks the About window in one sequence: open it, read its labels, recolour it under both
 * themes, then close it and ask for it again. The window is found by its object name among the
 * application's top-level widgets. The steps build on each other, since the last part expects the
 * very window that the first part opened.
 */
#include "SonivetApp/Shell/AboutPanel.h"
#include "SonivetApp/Shell/ProductConstants.h"

#include "tests/support/Palettes.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace SonivetApp;

namespace {

// The About windows among the application's windows.
QList<QWidget*> aboutWindows()
{
    // Qt lists hidden top-level widgets too, so a closed window that still exists is counted, and
    // a second one could not go unnoticed.
    QList<QWidget*> found;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("about"))
            found.append(window);
    return found;
}

TEST(AboutPanel, OneActiveWindowWithIconNameVersionAndPlainCredits)
{
    const QString version = QApplication::applicationVersion();
    QApplication::setApplicationVersion(QStringLiteral("0.1"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/SonivetApp/sonivet.svg")));
    showAboutPanel();
    // The version and icon belong to the whole application, so they are reset for other tests. The
    // labels are read only afterwards, so the panel must have taken both while it was being shown.
    QApplication::setApplicationVersion(version);
    QApplication::setWindowIcon(QIcon());

    ASSERT_EQ(aboutWindows().size(), 1);
    QWidget& panel = *aboutWindows().first();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    EXPECT_EQ(panel.parentWidget(), nullptr);
    EXPECT_FALSE(panel.isModal());
    EXPECT_FALSE(panel.findChild<QLabel*>("icon")->pixmap().isNull());
    EXPECT_EQ(panel.findChild<QLabel*>("name")->text(), "Sonivet");
    EXPECT_EQ(panel.findChild<QLabel*>("version")->text(), "Version 0.1");

    const QLabel& credits = *panel.findChild<QLabel*>("credits");
    EXPECT_EQ(credits.textFormat(), Qt::PlainText);
    EXPECT_LT(credits.font().pointSizeF(), QApplication::font().pointSizeF());
    const QStringList paragraphs = credits.text().split(QStringLiteral("\n\n"));
    // Must stop the test on failure, as the checks below index paragraphs 0 to 5.
    ASSERT_EQ(paragraphs.size(), 6) << credits.text().toStdString();
    const char* starts[] = {"Files: ", "Live: ", "Safety: ", "Privacy: ", "Sonivet goes online only"};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(paragraphs[i].startsWith(QLatin1String(starts[i]))) << paragraphs[i].toStdString();
    EXPECT_TRUE(paragraphs[3].contains(QLatin1String("never leaves this computer")));
    EXPECT_TRUE(paragraphs[4].contains(QLatin1String("collects nothing")));
    EXPECT_EQ(paragraphs[5], measuringDisclaimer());

    for (const auto& [palette, suffix] : {std::pair{TestSupport::lightPalette(), "light"},
                                          std::pair{TestSupport::darkPalette(), "dark"}}) {
        TestSupport::PaletteScope colours(palette);
        // Lets pending events from the palette change be handled before the colour is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(credits.palette().color(credits.foregroundRole()), palette.color(QPalette::WindowText))
            << "the credits follow the theme's text colour: " << suffix;
        TestSupport::screenshot(panel, std::string("about-") + suffix);
    }

    // Closed and asked for again: the same window, in front once more.
    panel.close();
    showAboutPanel();
    // Comparing pointers shows that closing only hid the window and that no second one was made.
    EXPECT_EQ(aboutWindows(), QList<QWidget*>{&panel});
    EXPECT_TRUE(QTest::qWaitForWindowActive(&panel));
}

} // namespace
