#include "DemoModel.h"

#include "Vantro/Controls/Inspector/ChannelCard.h"
#include "Vantro/Controls/Inspector/InspectorView.h"
#include "Vantro/Controls/Inspector/SpectrumCard.h"
#include "Vantro/Controls/Inspector/TriggerCard.h"
#include "Vantro/Components/ValueSlider.h"
#include "tests/support/Palettes.h"
#include "tests/support/Screenshot.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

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

// One notch of the wheel over the middle of `control`, down or up.
void wheel(QWidget& control, int notches)
{
    const QPointF centre = QRectF(control.rect()).center();
    QWheelEvent event(centre, control.mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&control, &event);
}

// A value a control shows: a slider's position or a drop-down's item.
int shown(const QWidget& control)
{
    if (const auto* slider = qobject_cast<const QSlider*>(&control))
        return slider->value();
    return static_cast<const QComboBox&>(control).currentIndex();
}

// Fifteen notches over a slider or drop-down that has no focus scroll the
// column and change nothing; once it has the focus, the control takes them.
TEST_F(InspectorViewTest, TheWheelScrollsTheColumnUnlessTheControlHasTheFocus)
{
    InspectorView view(model());
    view.resize(330, 500);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    const std::vector<std::pair<const char*, QWidget*>> controls = {
        {"channel 2 position", view.findChildren<Vantro::ChannelCard*>().at(1)->positionSlider()->slider()},
        {"noise rejection", view.findChild<Vantro::TriggerCard*>()->noiseSlider()->slider()},
        {"FFT size", view.findChild<Vantro::SpectrumCard*>()->findChild<QComboBox*>()},
    };
    QScrollBar& bar = *view.verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0);
    for (const auto& [name, control] : controls) {
        SCOPED_TRACE(name);
        bar.setValue(0);
        const int before = shown(*control);
        for (int notch = 0; notch < 15; ++notch)
            wheel(*control, -1);
        EXPECT_EQ(shown(*control), before);
        EXPECT_GT(bar.value(), 0) << "the column scrolled";

        control->setFocus();
        const int scrolled = bar.value();
        wheel(*control, -1);
        if (shown(*control) == before)  // at its lowest already
            wheel(*control, 1);
        EXPECT_NE(shown(*control), before) << "the focused control takes the wheel";
        EXPECT_EQ(bar.value(), scrolled);
        control->clearFocus();
    }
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
