/*
 * Inspects cards from outside: it walks the focus chain, lists child objects, blends expected
 * colours and renders pictures, building a new card for each palette in pictures().
 */
#include "CardChecks.h"

#include "CardProbe.h"

#include "tests/support/Palettes.h"
#include "tests/support/Screenshot.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace CardChecks {

QStringList focusableNames(QWidget& card)
{
    QStringList names;
    // The focus chain is a ring through the whole window, so the walk ends on returning to the
    // card and skips widgets outside it.
    for (QWidget* widget = card.nextInFocusChain(); widget != &card; widget = widget->nextInFocusChain()) {
        if (!card.isAncestorOf(widget) || !widget->isVisibleTo(&card) || !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        names << CardProbe::accessibleName(widget);
    }
    return names;
}

QList<QObject*> descendants(const QObject& root)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return root.findChildren<QObject*>();
}

QColor over(const QColor& background, const QColor& colour, double opacity)
{
    // Rounded for each component: 0 over 255 at 0.07 is 237.15, so 237.
    const auto mix = [opacity](int under, int above) { return int(std::lround(under + (above - under) * opacity)); };
    return QColor(mix(background.red(), colour.red()), mix(background.green(), colour.green()),
                  mix(background.blue(), colour.blue()));
}

QImage picture(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

void pictures(const std::function<std::unique_ptr<QWidget>()>& make, const std::string& name)
{
    for (const auto& [palette, theme] :
         {std::pair{TestSupport::lightPalette(), "-light"}, std::pair{TestSupport::darkPalette(), "-dark"}}) {
        // Set before make() and declared before the card, so the palette covers the card's whole
        // life.
        const TestSupport::PaletteScope scope(palette);
        const std::unique_ptr<QWidget> card = make();
        card->resize(cardWidth, card->sizeHint().height());
        card->show();
        TestSupport::screenshot(*card, name + theme);
    }
}

} // namespace CardChecks
