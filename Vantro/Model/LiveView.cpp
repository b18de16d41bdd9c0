/*
 * Shows the model's state as one centred block of text. Several model signals lead to the same
 * refresh, which rebuilds the whole text from current values, so nothing is carried over between
 * updates and the order of the signals does not matter. The free helpers each turn one part of the
 * state into a translated line.
 */
#include "Vantro/Model/LiveView.h"

#include "Vantro/Model/LiveController.h"

#include "ScopeKit/Format.h"
#include "SonivetKit/Fmt.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Vantro {

namespace {

// Within LiveView's own methods the member text() hides this helper; the free functions here can
// call it by its plain name.
QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

QString stateLine(const InputState& state)
{
    switch (state.kind) {
    case InputState::Kind::idle:
        return QObject::tr("Input: inactive");
    case InputState::Kind::needsPermission:
        return QObject::tr("Input: waiting for access to record");
    case InputState::Kind::permissionDenied:
        return QObject::tr("Input: the sound server refused to record");
    case InputState::Kind::running:
        // Both values go in through one arg call, so a "%2" inside a device name is left as it is;
        // chained calls would replace it with the rate.
        return (state.channels == 1 ? QObject::tr("Input: %1, %2, 1 channel") : QObject::tr("Input: %1, %2, 2 channels"))
            .arg(text(state.text), text(ScopeKit::Format::engineering(state.rate, "Hz", 3)));
    case InputState::Kind::disconnected:
        return QObject::tr("Input: %1 is disconnected").arg(text(state.text));
    case InputState::Kind::failed:
        return QObject::tr("Input: %1").arg(text(state.text));
    }
    return {};
}

QString loudnessLine(const std::optional<SonivetKit::LiveLoudnessReading>& reading)
{
    if (!reading)
        return QObject::tr("Loudness: not measured yet");
    auto lufs = [](std::optional<double> value) {
        return text(SonivetKit::Fmt::signedOrText(value, false, "—"));
    };
    return QObject::tr("Loudness: momentary %1 LUFS, short-term %2 LUFS, integrated %3 LUFS over %4")
        .arg(lufs(reading->momentary), lufs(reading->shortTerm), lufs(reading->result.integrated),
             text(SonivetKit::Fmt::duration(reading->result.duration)));
}

} // namespace

LiveView::LiveView(LiveController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller), label_(new QLabel(this))
{
    // Device and file names come from outside: never read as markup.
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);

    AppModel& model = controller_.model();
    // The braced list needs one common pointer type, so a signal with different parameters cannot
    // join it and needs its own connect.
    for (auto signal : {&AppModel::sourceChanged, &AppModel::devicesChanged, &AppModel::inputStateChanged,
                        &AppModel::statusChanged, &AppModel::runningChanged, &AppModel::displaySummaryChanged,
                        &AppModel::loudnessReadingChanged, &AppModel::noticeChanged})
        connect(&model, signal, this, &LiveView::refresh);
    // Fills the panel at once, as no signal may arrive for a while.
    refresh();
}

QString LiveView::text() const
{
    return label_->text();
}

void LiveView::refresh()
{
    AppModel& model = controller_.model();
    QStringList lines;
    lines << tr("Source: %1").arg(model.sourceName()) << stateLine(model.inputState()) << model.statusText();
    if (!model.displaySummary().isEmpty())
        lines << model.displaySummary();
    lines << loudnessLine(model.loudnessReading());
    if (model.notice())
        lines << *model.notice();
    // The empty string becomes a blank line in the join and sets the closing sentence apart.
    lines << QString() << tr("Live's displays and controls come in a later version.");
    label_->setText(lines.join('\n'));
}

} // namespace Vantro
