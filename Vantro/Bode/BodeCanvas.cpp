/*
 * Paints the Bode chart from the model's points and, while there are none and no sweep runs, shows
 * a centred message over it. Each paint reads the model afresh, so the model's signals need only
 * schedule a repaint or call syncEmptyState, which sets the message's visibility and text. The
 * message is a child widget, and paintEvent draws a backdrop beneath it from that child's
 * geometry.
 */
#include "Vantro/Bode/BodeCanvas.h"

#include "Vantro/Bode/BodeChart.h"
#include "Vantro/Bode/BodeSummary.h"
#include "Platform/Desktop/SymbolView.h"
#include "Platform/Desktop/Tint.h"
#include "Vantro/Components/DisplayAccessible.h"
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Model/AppModel.h"

#include "Platform/Desktop/TextStyle.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace Vantro {

namespace {

constexpr int messageWidth = 460;
constexpr int symbolSide = 34; // the large-title font's height
constexpr int backdropPadding = 12;
constexpr qreal backdropRadius = 10;

// Qt offers installed factories objects of other classes too; null leaves those to the other
// factories. The summary lambda reads the points when it is called, so it describes the current
// sweep.
QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
{
    auto* canvas = qobject_cast<BodeCanvas*>(object);
    if (!canvas)
        return nullptr;
    return new DisplayAccessible(canvas, {QAccessible::Chart, BodeCanvas::tr("Bode plot: gain and phase against frequency"),
                                          [canvas] { return bodeSummary(canvas->model().bodePoints()); }, {}, false});
}

} // namespace

BodeCanvas::BodeCanvas(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), empty_(new QWidget(this)), emptyText_(new QLabel(empty_))
{
    // A static is initialized once, so the first canvas installs the factory and later ones do not
    // add it again.
    static const bool accessible = (QAccessible::installFactory(accessibleFactory), true);
    Q_UNUSED(accessible);
    setAttribute(Qt::WA_OpaquePaintEvent); // the background is painted whole

    auto* symbol = new Desktop::SymbolView(Desktop::Symbol::chartXyaxisLine, Desktop::tint(DisplayPalette::grid()),
                                           symbolSide, empty_);
    auto* title = new QLabel(tr("Frequency response"), empty_);
    QFont bold = Desktop::textFont(Desktop::TextStyle::title3, title->font());
    bold.setBold(true);
    title->setFont(bold);
    // The message lies on the display's dark background, whatever the desktop's palette.
    QPalette white = title->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(white);
    // The label above has its own copy of the palette, so changing this one leaves the title
    // white. An alpha of 204 of 255 makes the body text 80 % opaque.
    white.setColor(QPalette::WindowText, QColor(255, 255, 255, 204));
    emptyText_->setPalette(white);
    emptyText_->setTextFormat(Qt::PlainText);
    emptyText_->setWordWrap(true);
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setMaximumWidth(messageWidth);

    auto* column = new QVBoxLayout(empty_);
    // These margins are part of empty_'s geometry, from which the backdrop is drawn, and so become
    // its padding around the text.
    column->setContentsMargins(backdropPadding, backdropPadding, backdropPadding, backdropPadding);
    column->setSpacing(8);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addWidget(emptyText_, 0, Qt::AlignHCenter);
    auto* centre = new QVBoxLayout(this);
    centre->addWidget(empty_, 0, Qt::AlignCenter);

    connect(&model_, &AppModel::bodePointsChanged, this, [this] {
        syncEmptyState();
        update();
    });
    // A sweep that starts or ends, or a new source, calls only for a new message state: Qt itself
    // repaints the area of a child that is shown or hidden.
    connect(&model_, &AppModel::bodeRunningChanged, this, &BodeCanvas::syncEmptyState);
    connect(&model_, &AppModel::sourceChanged, this, &BodeCanvas::syncEmptyState);
    // A new input may bring a new rate, and with it the plan's frequencies.
    for (auto changed : {&AppModel::setupChanged, &AppModel::inputStateChanged})
        connect(&model_, changed, this, qOverload<>(&QWidget::update));
    // The signals report only later changes, so the first state is set here.
    syncEmptyState();
}

void BodeCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // WA_OpaquePaintEvent keeps Qt from erasing the widget first: without this fill, parts of the
    // previous picture would show through.
    painter.fillRect(rect(), DisplayPalette::background());
    drawBodeChart(painter, model_.bodePoints(), model_.setup().bode, width(), height(), model_.engine().sampleRate());
    // The message lies over the gain plot's frequency labels: a backdrop keeps them from running through its text.
    if (!empty_->isHidden()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(DisplayPalette::background());
        // The geometry of a direct child is already in this widget's coordinates. Children are
        // painted after their parent, so the text lands on top of the backdrop.
        painter.drawRoundedRect(QRectF(empty_->geometry()), backdropRadius, backdropRadius);
    }
}

void BodeCanvas::syncEmptyState()
{
    // A running sweep hides the message before its first point arrives; if it ends without any,
    // the message comes back.
    empty_->setVisible(model_.bodePoints().empty() && !model_.bodeRunning());
    // Set even while the message is hidden, so that it fits the source whenever it next appears.
    emptyText_->setText(model_.source().kind == InputSource::Kind::demo
                            ? tr("Run Sweep plays tones into the demo circuit and plots how much of each comes back, "
                                 "and how late.")
                            : tr("Connect the generator’s output to your circuit’s input and to channel 1, and the "
                                 "circuit’s output to channel 2. Start low: the sweep plays tones through your output."));
}

} // namespace Vantro
