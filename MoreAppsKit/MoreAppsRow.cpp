/*
 * Sizes and paints one clickable row by hand and presents it to assistive technologies as a link.
 * textRect, titleHeight and detailHeight serve both heightForWidth and paintEvent, so the height a
 * layout reserves matches what is drawn only while both keep using them. The focus handlers set
 * keyboardFocus_, which paintEvent reads to draw the ring. Clicks come from QAbstractButton, and
 * the accessible press action ends in the same click().
 */
#include "MoreAppsKit/MoreAppsRow.h"

#include "MoreAppsKit/TintColor.h"
#include "Platform/Desktop/AdaptiveColor.h"
#include "Platform/Desktop/TextStyle.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace MoreAppsKit {

namespace {

constexpr int padding = 10;   // left and right of the content, inside the hover backdrop
constexpr int verticalPadding = 5;
constexpr int margin = 2;     // above and below the content
constexpr int tileSide = 36;
constexpr int gap = 12;       // between the items of a row
constexpr int textGap = 2;    // between the title and the detail
constexpr int arrowSide = 18;

// Shared by measuring and drawing: with different flags the text could wrap into more lines than
// were reserved for it.
constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// One link: its name and its detail as the widget gives them, pressed by the press action.
class RowAccessible final : public QAccessibleWidget {
public:
    explicit RowAccessible(MoreAppsRow* row) : QAccessibleWidget(row, QAccessible::Link) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        // The cast holds because the constructor accepts nothing but a MoreAppsRow.
        if (action == pressAction())
            static_cast<MoreAppsRow*>(widget())->click();
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
{
    auto* row = qobject_cast<MoreAppsRow*>(object);
    // Null lets Qt go on to other factories, so objects that are not rows keep their usual
    // interface.
    return row ? new RowAccessible(row) : nullptr;
}

} // namespace

MoreAppsRow::MoreAppsRow(Desktop::Symbol symbol, const QString& tint, const QString& title, const QString& detail,
                         QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), tint_(tint), title_(title), detail_(detail)
{
    // Installed once per process; it answers for every row.
    [[maybe_unused]] static const bool accessible = (QAccessible::installFactory(accessibleFactory), true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint when the pointer enters or leaves, which the underMouse() test in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect MoreAppsRow::textRect(int width, int height) const
{
    // At a width of 400 the left side takes 10 + 36 + 12 = 58 and the right side 10 + 18 + 12 =
    // 40, which leaves 302 for the text. In a very narrow row the width stays at 1 instead of
    // turning negative.
    const int left = padding + tileSide + gap;
    const int right = padding + arrowSide + gap;
    return QRect(left, 0, std::max(1, width - left - right), height);
}

int MoreAppsRow::titleHeight(int textWidth) const
{
    const QFontMetrics metrics(Desktop::textFont(Desktop::TextStyle::headline, font()));
    // The height of 100000 is only room to wrap in; the returned rectangle is as tall as the lines
    // need.
    return metrics.boundingRect(QRect(0, 0, textWidth, 100000), textFlags, title_).height();
}

int MoreAppsRow::detailHeight(int textWidth) const
{
    if (detail_.isEmpty())
        return 0;
    const QFontMetrics metrics(Desktop::textFont(Desktop::TextStyle::callout, font()));
    // The gap is counted here, not in the callers, so a row without a detail reserves none and its
    // title is centred alone.
    return textGap + metrics.boundingRect(QRect(0, 0, textWidth, 100000), textFlags, detail_).height();
}

int MoreAppsRow::heightForWidth(int width) const
{
    const int textWidth = textRect(width, 0).width();
    // The fixed part is 2 * (5 + 2) = 14. A title of 20 with a detail of 18 needs 20 + 2 + 18 =
    // 40, giving 54; the title alone is lower than the tile, giving 14 + 36 = 50.
    return 2 * (verticalPadding + margin) + std::max(tileSide, titleHeight(textWidth) + detailHeight(textWidth));
}

QSize MoreAppsRow::sizeHint() const
{
    return QSize(400, heightForWidth(400));
}

QSize MoreAppsRow::minimumSizeHint() const
{
    // The width is 20 + 36 + 24 + 18 + 60 = 158, which leaves 60 for the text. The height is the
    // one for a width of 400; narrower rows get theirs through heightForWidth.
    return QSize(2 * padding + tileSide + 2 * gap + arrowSide + 60, heightForWidth(400));
}

void MoreAppsRow::focusInEvent(QFocusEvent* event)
{
    // Other reasons, such as a click or the window becoming active again, leave the ring off.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void MoreAppsRow::focusOutEvent(QFocusEvent* event)
{
    keyboardFocus_ = false;
    QAbstractButton::focusOutEvent(event);
}

void MoreAppsRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    const QRectF backdrop = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isDown() || underMouse()) {
        QColor fill = colors.color(QPalette::Highlight);
        fill.setAlphaF(isDown() ? 0.18f : 0.08f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(backdrop, 6, 6);
    }
    if (keyboardFocus_) {
        p.setPen(QPen(colors.color(QPalette::Highlight), 1.5));
        p.setBrush(Qt::NoBrush);
        // The extra inset puts the outline 1.5 from the edge, so the 1.5 wide pen reaches no
        // closer than 0.75 and is not clipped.
        p.drawRoundedRect(backdrop.adjusted(1, 1, -1, -1), 6, 6);
    }

    // In a row of the smallest height, 50, the tile starts at (50 - 36) / 2 = 7, which is the
    // vertical padding plus the margin.
    const QRectF tile(padding, (height() - tileSide) / 2.0, tileSide, tileSide);
    const QColor color = moreAppsTintColor(tint_, colors);
    QLinearGradient gradient(tile.topLeft(), tile.bottomLeft());
    gradient.setColorAt(0, color.lighter(125));
    gradient.setColorAt(1, color);
    QPainterPath rounded;
    rounded.addRoundedRect(tile, 8, 8);
    p.fillPath(rounded, gradient);
    // The inset of 8 on each side leaves a 20 by 20 symbol in the 36 tile.
    Desktop::paintSymbol(p, tile.adjusted(8, 8, -8, -8), symbol_, Qt::white);

    const QRect text = textRect(width(), height());
    const int contentHeight = titleHeight(text.width()) + detailHeight(text.width());
    // Centres title and detail as one block. In a row too low for them the block starts at the
    // top, so the end of the text is cut, not its beginning.
    int top = std::max(0, (height() - contentHeight) / 2);
    p.setPen(colors.color(QPalette::WindowText));
    p.setFont(Desktop::textFont(Desktop::TextStyle::headline, font()));
    const int titleTall = titleHeight(text.width());
    p.drawText(QRect(text.left(), top, text.width(), titleTall), textFlags, title_);
    if (!detail_.isEmpty()) {
        top += titleTall + textGap;
        p.setPen(Desktop::secondaryTextColor(colors));
        p.setFont(Desktop::textFont(Desktop::TextStyle::callout, font()));
        // The detail gets all the height that is left, so it needs no measuring again here.
        p.drawText(QRect(text.left(), top, text.width(), height() - top), textFlags, detail_);
    }

    const QRectF arrow(width() - padding - arrowSide, (height() - arrowSide) / 2.0, arrowSide, arrowSide);
    Desktop::paintSymbol(p, arrow, Desktop::Symbol::arrowUpForwardApp, colors.color(QPalette::Highlight));
}

} // namespace MoreAppsKit
