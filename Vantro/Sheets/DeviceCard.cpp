/*
 * Shows one audio device as a few lines of selectable text on a rounded panel. The constructor
 * builds every line once, and setDevice() then rewrites or hides them, so one card can be reused
 * for another device. paintEvent() draws the panel beneath them in a colour taken from the current
 * palette.
 */
#include "Vantro/Sheets/DeviceCard.h"

#include "Platform/Desktop/TextStyle.h"
#include "ScopeKit/Format.h"
#include "Vantro/Components/Chip.h"
#include "Vantro/Components/SelectableLabel.h"
#include "Vantro/Components/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStringList>
#include <QVBoxLayout>

namespace Vantro {

namespace {

constexpr int padding = 10;
constexpr int lineSpacing = 3;
constexpr double cornerRadius = 8;
constexpr float fillOpacity = 0.4f;

SelectableLabel* line(QWidget* parent, Desktop::TextStyle style, Desktop::Tint tint = {})
{
    auto* label = new SelectableLabel(std::move(tint), parent);
    label->setFont(Desktop::textFont(style, label->font()));
    return label;
}

} // namespace

// Three significant digits, so 44100 gives 44.1 kHz. DeviceReportSheet's rate picker uses it too,
// which keeps a rate written alike in the card and the picker.
QString rateText(double hertz)
{
    return QString::fromStdString(ScopeKit::Format::engineering(hertz, "Hz", 3));
}

DeviceCard::DeviceCard(QWidget* parent)
    : QWidget(parent), name_(line(this, Desktop::TextStyle::headline)),
      inUse_(new Chip(tr("In use"), Desktop::Symbol::micFill, Desktop::tint(Theme::successColor()), false, this)),
      details_(line(this, Desktop::TextStyle::callout)),
      rates_(line(this, Desktop::TextStyle::caption, Desktop::secondaryTint())),
      mono_(line(this, Desktop::TextStyle::caption, Desktop::tint(Theme::warningColor())))
{
    // This text never changes, so it is set once here and setDevice() merely shows or hides the
    // line.
    mono_->setText(tr("Mono input: one channel only."));
    // Only a name may be too long for a line; the other lines, always short,
    // spare the layout the cost of wrapping.
    name_->setWordWrap(true);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(name_, 0, Qt::AlignVCenter);
    nameRow->addWidget(inUse_, 0, Qt::AlignVCenter);
    nameRow->addStretch();

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(lineSpacing);
    stack->addLayout(nameRow);
    stack->addWidget(details_);
    stack->addWidget(rates_);
    stack->addWidget(mono_);
}

// Sets each changing text and visibility both ways, so nothing of the device shown before remains
// when a card is reused.
void DeviceCard::setDevice(const AudioDevice& device, bool inUse)
{
    name_->setText(QString::fromStdString(device.name));
    inUse_->setVisible(inUse);
    // The four texts go into a single arg() call, which replaces all places in one pass. With
    // chained calls, a percent sign and digit inside the transport name could be taken for a place
    // marker.
    details_->setText(tr("%1 · %2 in, %3 out · %4")
                          .arg(QString::fromStdString(device.transportName()), QString::number(device.inputChannels),
                               QString::number(device.outputChannels), rateText(device.sampleRate)));
    QStringList rates;
    for (double rate : device.sampleRates)
        rates << rateText(rate);
    rates_->setText(tr("Rates: %1").arg(rates.join(", ")));
    // Without rates the text would be a bare heading, so the line is hidden.
    rates_->setVisible(!rates.isEmpty());
    // Exactly one input: a device with none, such as an output, gets no mono note.
    mono_->setVisible(device.inputChannels == 1);
}

void DeviceCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = Desktop::quaternaryFill().in(palette());
    // Scales the colour's own alpha instead of replacing it: an alpha of 0.5 becomes 0.2.
    fill.setAlphaF(fill.alphaF() * fillOpacity);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

} // namespace Vantro
