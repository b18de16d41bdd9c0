#include "DemoModel.h"

#include "Vantro/Controls/Inspector/InspectorView.h"
#include "tests/support/Palettes.h"
#include "tests/support/Screenshot.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>

namespace {

using Vantro::InspectorView;

class InspectorViewTest : public DemoModelTest {
protected:
    // The inspector at its column's width and a window's height.
    static void show(InspectorView& view)
    {
        view.resize(330, 1000);
        view.show();
        QCoreApplication::processEvents();
    }
};

// Each card's type in the stack, top to bottom, a channel card with the
// channel its heading names.
TEST_F(InspectorViewTest, StacksTheEightCardsInOrder)
{
    InspectorView view(model());
    show(view);
    QStringList cards;
    const QLayout* stack = view.widget()->layout();
    for (int i = 0; i < stack->count(); ++i) {
        const QWidget* card = stack->itemAt(i)->widget();
        if (!card)
            continue;
        QString name = QString(card->metaObject()->className()).remove("Vantro::");
        for (const QLabel* label : card->findChildren<QLabel*>())
            if (label->text().startsWith("Channel "))
                name += " " + label->text();
        cards << name;
    }
    EXPECT_EQ(cards, QStringList({"AcquireCard", "ChannelCard Channel 1", "ChannelCard Channel 2", "TriggerCard",
                                  "CursorCard", "SpectrumCard", "GeneratorCard", "ReferenceCard"}));
    EXPECT_EQ(stack->spacing(), 12);
    EXPECT_EQ(stack->contentsMargins(), QMargins(12, 12, 12, 12));
    EXPECT_TRUE(view.verticalScrollBar()->isVisible());
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible()) << "the cards fit the column's width";
}

// The column on the window's colour around its cards, in a light and a dark
// desktop palette.
TEST_F(InspectorViewTest, Pictures)
{
    for (const auto& [palette, name] : {std::pair{TestSupport::lightPalette(), "inspector-light"},
                                        std::pair{TestSupport::darkPalette(), "inspector-dark"}}) {
        SCOPED_TRACE(name);
        TestSupport::PaletteScope theme(palette);
        InspectorView view(model());
        show(view);
        const QColor window = palette.color(QPalette::Window);
        EXPECT_EQ(view.grab().toImage().pixelColor(5, 5), window);
        TestSupport::screenshot(view, name);
    }
}

} // namespace
