/*
 * Draws a dashed rounded frame around a centred column of icon, title, explanation, button and
 * formats. showModel copies the model's hover state and current preset into the child widgets; the
 * constructor, two model signals and a palette change all lead to it. The border colour isn't
 * stored: paintEvent asks borderColor, which reads the model afresh. The button, Return and Enter
 * all end in the model's chooseFiles.
 */
#include "SonivetApp/Files/DropZone.h"

#include "SonivetApp/Files/AppModel.h"
#include "Platform/Desktop/SymbolView.h"
#include "Platform/Desktop/TextStyle.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace SonivetApp {

DropZone::DropZone(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      icon_(new Desktop::SymbolView(Desktop::Symbol::waveformBadgeMagnifyingglass, Desktop::secondaryTint(), 52, this)),
      title_(new QLabel(tr("Drop audio files or a folder"), this)),
      explanation_(new QLabel(this)),
      choose_(new QPushButton(tr("Choose Files or Folders…"), this)),
      formats_(new QLabel(tr("WAV, AIFF, MP3, M4A/AAC, FLAC and CAF. Folders are searched, subfolders too."), this))
{
    setAccessibleName(tr("Drop audio files or a folder here"));

    QFont title = Desktop::textFont(Desktop::TextStyle::title2, font());
    title.setWeight(QFont::DemiBold);
    title_->setFont(title);
    // The preset's name comes from the data, so no label reads markup.
    for (QLabel* label : {title_, explanation_, formats_}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
    }
    explanation_->setWordWrap(true);
    // Takes effect at once, so showModel can work out the wrapped height for 460 pixels before the
    // layout has run.
    explanation_->setFixedWidth(460);
    formats_->setFont(Desktop::textFont(Desktop::TextStyle::callout, font()));

    QFont large = choose_->font();
    large.setPointSizeF(large.pointSizeF() * 1.1);
    choose_->setFont(large);
    // Read after the larger font is set, since the size hint follows the font; a hint of 30 gives
    // a minimum of 38.
    choose_->setMinimumHeight(choose_->sizeHint().height() + 8);
    choose_->setDefault(true);
    connect(choose_, &QPushButton::clicked, &model_, &AppModel::chooseFiles);
    // Return runs the button wherever focus is in the window, while the zone shows.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Key_Enter is the keypad's key, so it needs a shortcut of its own. Both go through
        // click() and so reach the same connection as the mouse.
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, choose_, &QPushButton::click);
    }

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(40, 40, 40, 40);
    stack->setSpacing(14);
    stack->addStretch();
    stack->addWidget(icon_, 0, Qt::AlignHCenter);
    stack->addWidget(title_, 0, Qt::AlignHCenter);
    stack->addWidget(explanation_, 0, Qt::AlignHCenter);
    stack->addWidget(choose_, 0, Qt::AlignHCenter);
    stack->addWidget(formats_, 0, Qt::AlignHCenter);
    stack->addStretch();

    connect(&model_, &AppModel::dropTargetedChanged, this, &DropZone::showModel);
    connect(&model_, &AppModel::specIDChanged, this, &DropZone::showModel);
    // The signals only tell of changes, so the first state has to be fetched here.
    showModel();
}

void DropZone::showModel()
{
    const QPalette& colours = palette();
    icon_->setTint(model_.dropTargeted() ? Desktop::accentTint() : Desktop::secondaryTint());
    explanation_->setText(
        tr("Each file is measured (integrated loudness, loudness range, true peak) and marked pass or fail against %1.")
            .arg(QString::fromStdString(model_.currentPreset().name)));
    // A centred label gets no say in its height from the layout: give it the lines it needs.
    explanation_->setMinimumHeight(explanation_->heightForWidth(explanation_->width()));
    Desktop::setTextTint(explanation_, Desktop::secondaryTint(), colours);
    Desktop::setTextTint(formats_, Desktop::secondaryTint(), colours);
    // The border is drawn from the model in paintEvent, so a hover change needs this repaint.
    update();
}

QColor DropZone::borderColor() const
{
    if (model_.dropTargeted())
        return Desktop::accentTint()(palette());
    QColor color = Desktop::secondaryTint()(palette());
    // Scales the tint's own opacity instead of replacing it: 0.5 becomes 0.2.
    color.setAlphaF(color.alphaF() * 0.4f);
    return color;
}

void DropZone::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(borderColor(), 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Qt counts dashes in pen widths: 8 on, 6 off.
    pen.setDashPattern({4, 3});
    pen.setDashOffset(0);
    painter.setPen(pen);
    // Stroked inside the rectangle's edge: the line's centre is one half-width in.
    const QRectF frame = QRectF(rect()).adjusted(25, 25, -25, -25);
    // The line is 2 wide and centred 25 in, so it covers 24 to 26 from the widget's edge; the
    // radius of 15 belongs to its centre.
    painter.drawRoundedRect(frame, 15, 15);
}

void DropZone::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showModel();
}

} // namespace SonivetApp
