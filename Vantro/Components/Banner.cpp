#include "Vantro/Components/Banner.h"

#include "Vantro/Components/SymbolButton.h"
#include "Platform/Desktop/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace Vantro {

namespace {

constexpr int symbolSide = 16;

// Runs a copy, so an action that replaces the banner's actions or ends it
// does not pull its own function from under it.
void run(std::function<void()> action)
{
    if (action)
        action();
}

} // namespace

Banner::Banner(Desktop::Symbol symbol, Desktop::Tint tint, QWidget* parent)
    : QWidget(parent), tint_(std::move(tint)), text_(new QLabel(this)),
      dismiss_(new SymbolButton(Desktop::Symbol::xmark, tr("Dismiss"), this)), row_(new QHBoxLayout(this))
{
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    dismiss_->setAutoRaise(true);
    dismiss_->hide();
    connect(dismiss_, &QToolButton::clicked, this, [this] { run(onDismiss_); });

    row_->setContentsMargins(12, 8, 12, 8);
    row_->setSpacing(10);
    row_->addWidget(new Desktop::SymbolView(symbol, tint_, symbolSide, this), 0, Qt::AlignTop);
    // The row's spacing of 10 keeps the buttons at least 8 from the message.
    row_->addWidget(text_, 1);
    row_->addWidget(dismiss_, 0, Qt::AlignTop);
}

void Banner::setText(const QString& text)
{
    text_->setText(text);
}

void Banner::setActions(std::vector<Action> actions)
{
    actions_ = std::move(actions);
    while (buttons_.size() > actions_.size()) {
        delete buttons_.back();
        buttons_.pop_back();
    }
    while (buttons_.size() < actions_.size()) {
        const size_t index = buttons_.size();
        auto* button = new QPushButton(this);
        connect(button, &QPushButton::clicked, this, [this, index] { run(actions_[index].run); });
        // After the message and the buttons before it, ahead of the close button.
        row_->insertWidget(row_->indexOf(dismiss_), button, 0, Qt::AlignTop);
        buttons_.push_back(button);
    }
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setText(actions_[i].title);
}

void Banner::setDismiss(std::function<void()> dismiss)
{
    onDismiss_ = std::move(dismiss);
    dismiss_->setVisible(bool(onDismiss_));
}

void Banner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = tint_(palette());
    border.setAlphaF(0.4f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace Vantro
