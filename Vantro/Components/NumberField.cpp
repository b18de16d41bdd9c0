#include "Vantro/Components/NumberField.h"

#include "Vantro/Components/LabelledRow.h"
#include "Platform/Desktop/TintLabel.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string_view>

namespace Vantro {

namespace {

constexpr int fieldWidth = 92;
constexpr int unitWidth = 24;

// Tabs and the Unicode space separators; line breaks are not trimmed.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

NumberField::NumberField(const QString& label, const QString& unit, QWidget* parent)
    : QWidget(parent), field_(new QLineEdit(this)),
      unit_(new Desktop::TintLabel(Desktop::secondaryTint(), this))
{
    field_->setAccessibleName(label);
    field_->setPlaceholderText(QStringLiteral("0"));
    field_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field_->setFixedWidth(fieldWidth);
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::returnPressed, this, &NumberField::commit);
    unit_->setMinimumWidth(unitWidth);
    unit_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setUnit(unit);

    QHBoxLayout* row = labelledRow(*this, label);
    row->addWidget(field_);
    row->addWidget(unit_);
    showValue();
}

void NumberField::setRange(double lower, double upper)
{
    lower_ = lower;
    upper_ = std::max(lower, upper);
}

void NumberField::setValue(double value)
{
    value_ = value;
    if (!field_->hasFocus())
        showValue();
}

void NumberField::setUnit(const QString& unit)
{
    unit_->setText(unit);
    unit_->setVisible(!unit.isEmpty());
}

bool NumberField::eventFilter(QObject* watched, QEvent* event)
{
    // A context menu of the field takes the focus for a moment: that is no leaving.
    if (watched == field_ && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        commit();
    return QWidget::eventFilter(watched, event);
}

void NumberField::commit()
{
    // Only typing is written back: a text left as shown would put its six
    // digits over a finer value, or an older one over a change made elsewhere.
    if (field_->isModified()) {
        if (const std::optional<double> typed = parse(field_->text())) {
            value_ = std::clamp(*typed, lower_, upper_);
            onChange(value_);
        }
    }
    showValue();
}

void NumberField::showValue()
{
    const QString text = format(value_);
    if (text != field_->text())
        field_->setText(text);
    field_->setModified(false);
}

std::optional<double> NumberField::parse(const QString& text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    QString cleaned = text;
    cleaned.replace(u',', u'.').replace(QChar(0x2212), u'-');
    qsizetype first = 0;
    qsizetype end = cleaned.size();
    while (first < end && isBlank(cleaned[first]))
        ++first;
    while (end > first && isBlank(cleaned[end - 1]))
        --end;
    const QByteArray bytes = cleaned.mid(first, end - first).toUtf8();
    // strtod would skip the white space that is not trimmed, such as a line break.
    if (bytes.isEmpty() || std::string_view("\n\v\f\r").find(bytes.front()) != std::string_view::npos)
        return std::nullopt;
    char* stop = nullptr;
    const double value = strtod_l(bytes.constData(), &stop, cLocale);
    if (stop != bytes.constData() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString NumberField::format(double value)
{
    // to_chars in general form with a precision is printf's %g, and never reads the locale.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return QString::fromLatin1(text, result.ptr - text);
}

} // namespace Vantro
