/*
 * Checks that coloured text reaches a contrast ratio of 4.5:1 against its window. One test builds
 * the measurements table and the cursor readout under a light and a dark palette, blends the
 * colour of their filled labels over the window and measures the result. The other calls
 * readableOn directly, on white and on black.
 */
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Displays/CursorReadoutView.h"
#include "Vantro/Displays/MeasurementsTable.h"
#include "Vantro/Model/AppModel.h"

#include "Platform/Desktop/Contrast.h"
#include "tests/support/Palettes.h"

#include <gtest/gtest.h>

#include <memory>

using Desktop::contrastRatio;

namespace {

// A colour as it lands on the background, its transparency blended in.
QColor over(const QColor& ink, const QColor& background)
{
    // Half-transparent white over black lands on mid grey, 0.5 in each channel, while an opaque
    // ink keeps its own values.
    const double a = ink.alphaF();
    const auto mix = [a](double top, double under) { return float(top * a + under * (1 - a)); };
    return QColor::fromRgbF(mix(ink.redF(), background.redF()), mix(ink.greenF(), background.greenF()),
                            mix(ink.blueF(), background.blueF()));
}

} // namespace

// The readouts name channels and cursors in the display's colours, which are
// bright for the dark display: as text on the window they still read at 4.5:1.
TEST(TextContrast, ColouredReadoutTextsReadOnLightAndDarkWindows)
{
    for (const auto& [theme, palette] :
         {std::pair{"light", TestSupport::lightPalette()}, std::pair{"dark", TestSupport::darkPalette()}}) {
        SCOPED_TRACE(theme);
        // Declared ahead of the model and the views, so the scope is entered before they are built
        // and left after they are gone.
        const TestSupport::PaletteScope scope(palette);
        Vantro::AppModel model(false);
        Vantro::MeasurementsTable table(model);
        Vantro::CursorReadoutView cursors(model);
        int checked = 0;
        for (const QWidget* view : {static_cast<QWidget*>(&table), static_cast<QWidget*>(&cursors)})
            for (const Desktop::TintLabel* label : view->findChildren<Desktop::TintLabel*>()) {
                if (label->text().isEmpty())
                    continue;
                const QColor window = label->palette().color(QPalette::Window);
                EXPECT_GE(contrastRatio(over(label->color(), window), window), 4.5) << label->text().toStdString();
                ++checked;
            }
        // Without this count, views whose labels were missing or empty would pass with nothing
        // measured.
        EXPECT_GE(checked, 6);
    }
}

TEST(TextContrast, ReadableOnKeepsAReadableColourAndMendsOthers)
{
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    // 21 is the top of the scale: white's luminance over black's, (1 + 0.05) / (0 + 0.05).
    EXPECT_DOUBLE_EQ(contrastRatio(black, white), 21);
    EXPECT_EQ(Desktop::readableOn(QColor(0, 0, 139), white), QColor(0, 0, 139)) << "dark blue reads already";
    const QColor yellow = QColor::fromRgbF(0.98f, 0.80f, 0.16f);
    const QColor mended = Desktop::readableOn(yellow, white);
    EXPECT_GE(contrastRatio(mended, white), 4.5);
    EXPECT_LT(contrastRatio(mended, white), 5.0) << "no darker than it needs";
    EXPECT_GT(mended.redF(), mended.blueF()) << "still a yellow hue";
    EXPECT_GE(contrastRatio(Desktop::readableOn(QColor(0, 0, 139), black), black), 4.5);
}
