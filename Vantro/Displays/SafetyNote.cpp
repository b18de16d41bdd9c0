#include "Vantro/Displays/SafetyNote.h"

#include "Vantro/Components/SymbolView.h"
#include "Vantro/Components/Theme.h"
#include "Vantro/Components/TintLabel.h"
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
    setAccessibleName(note);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView(Desktop::Symbol::boltTrianglebadgeExclamationmarkFill, tint(Theme::orange()),
                                  QFontMetrics(caption).height(), this));
    auto* text = new TintLabel(secondaryTint(), this);
    text->setFont(caption);
    text->setText(note);
    text->setElides(true);
    row->addWidget(text);
    auto* why = Desktop::linkButton(tr("Why?"), this);
    why->setFont(caption);
    connect(why, &QAbstractButton::clicked, this, [&model] { model.onHelp(HelpTopic::safety); });
    row->addWidget(why);
    row->addStretch(1);
}

} // namespace Vantro
