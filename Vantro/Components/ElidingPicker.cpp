#include "Vantro/Components/ElidingPicker.h"

#include "Platform/Desktop/WholeTextTip.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace Vantro {

namespace {

// Room kept for the first letters of a choice and the "…" when the picker is squeezed.
constexpr int leastLetters = 4;

} // namespace

ElidingPicker::ElidingPicker(QWidget* parent) : QComboBox(parent) {}

int ElidingPicker::fieldWidth() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const int icon = itemIcon(currentIndex()).isNull() ? 0 : iconSize().width() + 4;
    // The style draws the text a pixel in from either side of the field.
    return field.width() - icon - 2;
}

QString ElidingPicker::shownText() const
{
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, fieldWidth());
}

QSize ElidingPicker::minimumSizeHint() const
{
    const QSize whole = QComboBox::minimumSizeHint();
    const int text = fontMetrics().horizontalAdvance(currentText().left(leastLetters) + QStringLiteral("…"));
    const int chrome = sizeHint().width() - fontMetrics().horizontalAdvance(currentText());
    return {std::min(whole.width(), std::max(0, chrome) + text), whole.height()};
}

bool ElidingPicker::event(QEvent* event)
{
    return Desktop::showWholeTextTip(*this, event, isElided(), currentText()) || QComboBox::event(event);
}

void ElidingPicker::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace Vantro
