/*
 * Shows one saved setup as a row and reports clicks through callbacks that carry its id. The
 * constructor lays out the widgets and connects the actions, then leaves the texts to `showSetup`,
 * which the sheet calls again to refresh a row. The id is fixed at construction, so a row can take
 * new contents of its setup but not stand for another one.
 */
#include "Vantro/Sheets/SetupRow.h"

#include "Platform/Desktop/TextStyle.h"
#include "ScopeKit/Format.h"
#include "Vantro/Components/SymbolButton.h"
#include "Platform/Desktop/TintLabel.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace Vantro {

namespace {

using ScopeKit::DisplayMode;

// Uses `SetupRow::tr`, as a free function has no translation context of its own. The switch has no
// default, so a compiler can warn when a new mode lacks a name; a value outside the enum gives an
// empty text.
QString displayName(DisplayMode display)
{
    switch (display) {
    case DisplayMode::scope:
        return SetupRow::tr("Scope");
    case DisplayMode::scopeAndSpectrum:
        return SetupRow::tr("Scope and spectrum");
    case DisplayMode::spectrum:
        return SetupRow::tr("Spectrum");
    case DisplayMode::xy:
        return SetupRow::tr("XY");
    case DisplayMode::bode:
        return SetupRow::tr("Bode");
    case DisplayMode::spectrogram:
        return SetupRow::tr("Spectrogram");
    }
    return {};
}

// The locale's short date and time; Qt's C locale gives seconds even in its
// short time, which a list of saves does not need.
QString dateText(const QDateTime& when)
{
    const QLocale locale;
    const QString time = locale.language() == QLocale::C ? "HH:mm" : locale.timeFormat(QLocale::ShortFormat);
    // Converted to local time first: a save stored as 13:05 UTC reads 14:05 in a zone one hour
    // ahead.
    return locale.toString(when.toLocalTime(), locale.dateFormat(QLocale::ShortFormat) + " " + time);
}

} // namespace

SetupRow::SetupRow(const ScopeKit::ScopeSetup& setup, const Actions& actions, QWidget* parent)
    : QWidget(parent), id_(setup.id), name_(new QLabel(this)),
      subtitle_(new Desktop::TintLabel(Desktop::secondaryTint(), this)),
      more_(new SymbolButton(Desktop::Symbol::ellipsisCircle, {}, this))
{
    // A label left to itself would read markup in a name that looks like it; as plain text,
    // "<b>Bass</b>" shows with its tags.
    name_->setTextFormat(Qt::PlainText);
    name_->setFont(Desktop::textFont(Desktop::TextStyle::headline, font()));
    subtitle_->setFont(Desktop::textFont(Desktop::TextStyle::caption, font()));
    auto* load = new QPushButton(tr("Load"), this);
    // Return belongs to the sheet's Done, whichever row holds the focus.
    load->setAutoDefault(false);

    auto* menu = new QMenu(this);
    // The lambdas copy `actions`, because the sheet passes a local that is gone by the time anyone
    // clicks.
    menu->addAction(tr("Rename…"), this, [this, actions] { actions.rename(id_); });
    menu->addAction(tr("Delete…"), this, [this, actions] { actions.remove(id_); });
    more_->setMenu(menu);
    // The button has no action of its own, so a plain click opens the menu.
    more_->setPopupMode(QToolButton::InstantPopup);
    more_->setAutoRaise(true);
    more_->setFixedWidth(30);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name_);
    texts->addWidget(subtitle_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->addLayout(texts, 1);
    row->addWidget(load, 0, Qt::AlignVCenter);
    row->addWidget(more_, 0, Qt::AlignVCenter);

    connect(load, &QPushButton::clicked, this, [this, actions] { actions.load(id_); });
    showSetup(setup);
}

// Sets each text that depends on the setup, the accessible name and tooltip included, so a rename
// leaves no old name behind.
void SetupRow::showSetup(const ScopeKit::ScopeSetup& setup)
{
    name_->setText(setup.name);
    subtitle_->setText(subtitle(setup));
    const QString more = tr("More for %1").arg(setup.name);
    more_->setAccessibleName(more);
    // A tooltip reads markup in any text that looks like it; the name is data.
    more_->setToolTip(Qt::convertFromPlainText(more));
}

QString SetupRow::subtitle(const ScopeKit::ScopeSetup& setup)
{
    // Three digits and a unit prefix: 0.001 s per division becomes "1.00 ms", to which "/div" is
    // added below.
    const QString perDivision =
        QString::fromStdString(ScopeKit::Format::engineering(setup.timebase.secondsPerDivision, "s", 3));
    return displayName(setup.display) + " · " + perDivision + "/div · " + dateText(setup.saved);
}

void SetupRow::paintEvent(QPaintEvent*)
{
    // A hairline under each row, as lists separate their rows.
    QPainter painter(this);
    // Read from the palette at each paint, so the line follows a change of colours.
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.12f);
    painter.fillRect(QRect(8, height() - 1, width() - 16, 1), line);
}

} // namespace Vantro
