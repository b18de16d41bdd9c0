/*
 * Builds a static row of a warning symbol, a caption that may be elided and a link button. Only
 * the button acts later, by calling the model's help handler with the safety topic.
 */
#include "Vantro/Displays/SafetyNote.h"

#include "Platform/Desktop/SymbolView.h"
#include "Vantro/Components/Theme.h"
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Model/AppModel.h"

#include "Platform/Desktop/LinkButton.h"
#include "Platform/Desktop/TextStyle.h"

#include <QAbstractButton>
#include <QHBoxLayout>

namespace Vantro {

SafetyNote::SafetyNote(AppModel& model, QWidget* parent) : QWidget(parent)
{
    const QFont caption = Desktop::textFont(Desktop::TextStyle::caption, font());
    const QString note =
        tr("Line-level, AC-coupled audio inputs only. Never connect mains, high voltage or anything not made for an "
           "audio input.");
    // Set on the whole note, so the full wording remains available when the label elides it.
    setAccessibleName(note);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The symbol takes the caption font's height, so it matches the text beside it.
    row->addWidget(new Desktop::SymbolView(Desktop::Symbol::boltTrianglebadgeExclamationmarkFill,
                                           Desktop::tint(Theme::orange()), QFontMetrics(caption).height(), this));
    auto* text = new Desktop::TintLabel(Desktop::secondaryTint(), this);
    text->setFont(caption);
    text->setText(note);
    text->setElides(true);
    row->addWidget(text);
    auto* why = Desktop::linkButton(tr("Why?"), this);
    why->setFont(caption);
    // The model is captured by reference and must outlive the note; the connection ends with the
    // note.
    connect(why, &QAbstractButton::clicked, this, [&model] { model.onHelp(HelpTopic::safety); });
    row->addWidget(why);
    row->addStretch(1);
}

} // namespace Vantro
