#include "Vantro/Controls/ExportMenu.h"

#include "DemoModel.h"

#include "tests/support/AccessibleTree.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using Vantro::ExportMenu;

namespace {

using ExportMenuTest = DemoModelTest;

} // namespace

// The six exports in order between their dividers, each item running its
// export (which reports in the notice); the Bode sweep's only once it has points.
TEST_F(ExportMenuTest, ItemsRunTheirExportsAndBodeFollowsItsPoints)
{
    ExportMenu button(model());
    EXPECT_EQ(button.text(), "Export");
    EXPECT_EQ(button.popupMode(), QToolButton::InstantPopup);

    const struct {
        const char* title;
        void (Vantro::AppModel::*export_)();
    } items[] = {
        {"Save Display Image…", &Vantro::AppModel::exportImage},
        {"", nullptr},
        {"Trace as CSV…", &Vantro::AppModel::exportTraceCSV},
        {"Spectrum as CSV…", &Vantro::AppModel::exportSpectrumCSV},
        {"Bode Sweep as CSV…", &Vantro::AppModel::exportBodeCSV},
        {"Measurements as CSV…", &Vantro::AppModel::exportMeasurementsCSV},
        {"", nullptr},
        {"PDF Report…", &Vantro::AppModel::exportPDFReport},
    };
    const QList<QAction*> actions = button.menu()->actions();
    ASSERT_EQ(actions.size(), qsizetype(std::size(items)));
    QAction* bode = actions[4];
    model().setBodePoints({ScopeKit::BodePoint{1000, -3, 45, -20, true}});
    for (qsizetype i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(items[i].title);
        EXPECT_EQ(actions[i]->isSeparator(), !items[i].export_);
        EXPECT_EQ(actions[i]->text(), items[i].title);
        if (!items[i].export_)
            continue;
        // The item leaves the notice its export leaves when called alone.
        model().setNotice(std::nullopt);
        (model().*items[i].export_)();
        const auto expected = model().notice();
        model().setNotice(std::nullopt);
        ASSERT_TRUE(actions[i]->isEnabled());
        actions[i]->trigger();
        EXPECT_EQ(model().notice(), expected);
    }

    model().setBodePoints({});
    EXPECT_FALSE(bode->isEnabled());
    for (QAction* other : actions)
        EXPECT_TRUE(other == bode || other->isEnabled());
    model().setBodePoints({ScopeKit::BodePoint{}});
    EXPECT_TRUE(bode->isEnabled());
}

// The accessible press opens the menu, and while it is open a screen reader
// walking the tree finds it under its button: Qt leaves popup windows out of
// the application's own children.
TEST_F(ExportMenuTest, TheOpenMenuIsInTheAccessibleTree)
{
    ExportMenu button(model());
    button.show();
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&button);
    EXPECT_EQ(element->text(QAccessible::Name), "Export");
    EXPECT_EQ(element->childCount(), 0);
    EXPECT_FALSE(TestSupport::inAccessibleTree(button.menu()));

    bool seen = false;
    QTimer look;
    look.setInterval(10);
    // The menu runs its own loop: looked at from inside it, then closed.
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!button.menu()->isVisible())
            return;
        look.stop();
        seen = true;
        EXPECT_EQ(element->childCount(), 1);
        EXPECT_EQ(element->child(0)->object(), button.menu());
        EXPECT_EQ(element->indexOfChild(element->child(0)), 0);
        EXPECT_TRUE(TestSupport::inAccessibleTree(button.menu()));
        button.menu()->close();
    });
    look.start();
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen; }, 10'000));
    EXPECT_FALSE(button.menu()->isVisible());
    EXPECT_EQ(element->childCount(), 0);
}
