#include "Vantro/Sheets/GeneratorWarningSheet.h"

#include "Platform/Desktop/TextStyle.h"
#include "Platform/Desktop/SymbolView.h"
#include "Vantro/Components/Theme.h"
#include "Vantro/Model/AppModel.h"
#include "Vantro/Sheets/SheetHost.h"
#include "Platform/Desktop/SheetText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Vantro {

namespace {

constexpr int sheetWidth = 520;
constexpr int noteSpacing = 6;

// A symbol before a wrapped line of plain text, the symbol as tall as one line of it.
QLabel* addLabel(QBoxLayout* layout, Desktop::Symbol symbol, Desktop::Tint tint, const QString& text, const QFont& font,
                 QWidget* parent)
{
    QLabel* label = Desktop::paragraph(new QLabel(parent), text);
    label->setFont(font);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new Desktop::SymbolView(symbol, std::move(tint), QFontMetrics(font).height(), parent), 0,
                   Qt::AlignTop);
    row->addWidget(label, 1);
    layout->addLayout(row);
    return label;
}

} // namespace

GeneratorWarningSheet::GeneratorWarningSheet(AppModel& model, bool startSweep, std::function<void()> dismiss,
                                             QWidget* parent)
    : SheetFrame(SheetHost::title(Sheet::generatorWarning(startSweep)), sheetWidth, parent), model_(model),
      startSweep_(startSweep), dismiss_(std::move(dismiss))
{
    // The output's name comes from the sound server: it is shown as plain text.
    addLabel(content(), Desktop::Symbol::earTrianglebadgeExclamationmark, Desktop::tint(Theme::warningColor()),
             tr("The generator plays through %1. Turn speakers and headphones down before you start, and connect "
                "circuits with care.")
                 .arg(model_.outputDeviceName()),
             font(), this);

    auto* notes = new QVBoxLayout;
    notes->setSpacing(noteSpacing);
    const QFont callout = Desktop::textFont(Desktop::TextStyle::callout, font());
    addLabel(notes, Desktop::Symbol::speakerWave1, Desktop::primaryTint(), tr("It fades in, and starts at the level you set."),
             callout, this);
    addLabel(notes, Desktop::Symbol::gaugeWithDotsNeedle33percent, Desktop::primaryTint(),
             tr("Levels stop at −6 dBFS unless you allow full level in Settings."), callout, this);
    addLabel(notes, Desktop::Symbol::hifispeaker, Desktop::primaryTint(),
             tr("High-frequency tones can damage tweeters even when they sound quiet."), callout, this);
    content()->addLayout(notes);

    auto* cancel = new QPushButton(tr("Cancel"), this);
    // Return belongs to the accepting button, whichever button has the focus.
    cancel->setAutoDefault(false);
    auto* start = new QPushButton(startSweep_ ? tr("Start Sweep") : tr("Start Generator"), this);
    start->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(start);
    content()->addLayout(buttons);
    // Escape closes the dialog as Cancel does.
    connect(cancel, &QPushButton::clicked, this, [this] {
        const auto dismiss = dismiss_;
        dismiss();
    });
    connect(start, &QPushButton::clicked, this, &GeneratorWarningSheet::accept);
}

void GeneratorWarningSheet::accept()
{
    // Closing may delete this sheet: what runs after it is held in locals.
    AppModel& model = model_;
    const bool startSweep = startSweep_;
    const auto dismiss = dismiss_;
    model.setGeneratorWarningAccepted(true);
    dismiss();
    if (startSweep)
        model.startBodeSweep();
    else
        model.turnGenerator(true);
}

} // namespace Vantro
