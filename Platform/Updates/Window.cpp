/*
 * Builds a self-deleting top-level window and tells a close made through dismiss from any other.
 * The constructor lays out the texts and an empty button row, which callers then fill. A click and
 * Return share one path: the clicked handler calls dismiss, which sets a flag, and closeEvent
 * reads that flag to decide whether to emit closedByUser.
 */
#include "Platform/Updates/Window.h"

#include "Platform/Desktop/TextStyle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Updates {

Window::Window(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::Dialog)
    , heading_(new QLabel)
    , message_(new QLabel)
{
    setWindowTitle(tr("Software Update"));
    // Once closed, the window is deleted when control returns to the event loop, so a plain
    // pointer to it must not be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* icon = new QLabel;
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);
    heading_->setFont(Desktop::textFont(Desktop::TextStyle::headline, font()));
    // Versions, folders and errors come from outside: never read as rich text.
    for (auto* label : {heading_, message_}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    // Hidden until setMessage brings text, so an unused message takes no room.
    message_->hide();

    column_ = new QVBoxLayout;
    column_->setSpacing(10);
    column_->addWidget(heading_);
    column_->addWidget(message_);
    column_->addStretch();  // text sits at the top when no body takes the height
    buttons_ = new QHBoxLayout;
    buttons_->addStretch();

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(column_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(16);
    layout->addLayout(row, 1);
    layout->addLayout(buttons_);
    setMinimumWidth(460);
}

bool Window::isUpdaterWindow(const QWidget* window)
{
    return qobject_cast<const Window*>(window) != nullptr;
}

void Window::setHeading(const QString& heading)
{
    heading_->setText(heading);
}

void Window::setMessage(const QString& message)
{
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
}

void Window::addBody(QWidget* body, int stretch)
{
    // The constructor's stretch must stay last, so bodies go in just before it and stack in call
    // order: with heading, message and stretch, count is 3 and the first body gets index 2.
    column_->insertWidget(column_->count() - 1, body, stretch);
}

QPushButton* Window::addButton(const QString& text, std::function<void()> chosen)
{
    auto* button = new QPushButton(text);
    // Adding to the row makes the button a child of the window, which the search below needs to
    // find it and move the default to it.
    buttons_->addWidget(button);
    for (auto* other : findChildren<QPushButton*>())
        other->setDefault(other == button);
    connect(button, &QPushButton::clicked, this, [this, chosen = std::move(chosen)] {
        // The window is closed before `chosen` runs, so whatever the callback opens does not
        // appear beside it.
        dismiss();
        chosen();
    });
    return button;
}

void Window::dismiss()
{
    // Must be set before close(), which runs closeEvent at once.
    dismissing_ = true;
    close();
}

void Window::keyPressEvent(QKeyEvent* event)
{
    // A plain window has no dialog's default-button handling of its own.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The search also reaches buttons inside a body. If the default one is disabled, the key
        // goes on to the base class.
        for (auto* button : findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void Window::closeEvent(QCloseEvent* event)
{
    if (!dismissing_)
        emit closedByUser();
    QWidget::closeEvent(event);
}

} // namespace Updates
