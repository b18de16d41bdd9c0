/*
 * Paints a faintly tinted strip with an info symbol, the model's current notice and a dismiss
 * button. The bar keeps no notice of its own: noticeChanged runs showModel, which reads the text
 * from AppModel again, and the button clears the notice there rather than in the label.
 */
#include "SonivetApp/Files/NoticeBar.h"

#include "SonivetApp/Files/AppModel.h"
#include "Platform/Desktop/SymbolView.h"
#include "Platform/Desktop/TextStyle.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace SonivetApp {

NoticeBar::NoticeBar(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), text_(new QLabel(this)), dismiss_(new QToolButton(this))
{
    auto* info = new Desktop::SymbolView(Desktop::Symbol::infoCircle, Desktop::accentTint(), 16, this);
    // Notices carry file names and error sentences: never markup.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setFont(Desktop::textFont(Desktop::TextStyle::callout, font()));
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    dismiss_->setAutoRaise(true);
    dismiss_->setAccessibleName(tr("Dismiss"));
    dismiss_->setToolTip(tr("Dismiss"));
    dismiss_->setFocusPolicy(Qt::StrongFocus);
    connect(dismiss_, &QToolButton::clicked, this, [this] { model_.setNotice(std::nullopt); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(10);
    row->addWidget(info, 0, Qt::AlignVCenter);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    row->addWidget(dismiss_, 0, Qt::AlignVCenter);

    connect(&model_, &AppModel::noticeChanged, this, &NoticeBar::showModel);
    // The signal reports later changes; a notice set before the bar was built is read here.
    showModel();
}

void NoticeBar::showModel()
{
    // No notice gives empty text; the bar does not hide itself.
    text_->setText(QString::fromStdString(model_.notice().value_or("")));
    dismiss_->setIcon(Desktop::symbolIcon(Desktop::Symbol::xmark, palette().color(QPalette::ButtonText)));
}

void NoticeBar::paintEvent(QPaintEvent*)
{
    QColor background = Desktop::accentTint()(palette());
    background.setAlphaF(0.10f);
    QPainter(this).fillRect(rect(), background);
}

void NoticeBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The cross icon is made in the palette's button text colour of the moment, so a theme switch
    // needs a new one.
    if (event->type() == QEvent::PaletteChange)
        showModel();
}

} // namespace SonivetApp
