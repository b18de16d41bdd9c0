#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace Updates {

// The base of every updater window: the application's icon beside a bold
// heading, a plain-text message, an optional body and a row of buttons, the
// last one the default, which Return presses. Closing it from the title bar raises `closedByUser`;
// `dismiss` closes it without.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);

    // Whether a window belongs to the updater.
    static bool isUpdaterWindow(const QWidget* window);

    void setHeading(const QString& heading);
    void setMessage(const QString& message);
    // Adds a widget under the message, taking `stretch` shares of spare height; the window takes it.
    void addBody(QWidget* body, int stretch = 0);
    // Adds a button at the right end of the row; `chosen` runs, then the window is dismissed.
    QPushButton* addButton(const QString& text, std::function<void()> chosen);
    // Closes and deletes the window without raising `closedByUser`.
    void dismiss();

signals:
    void closedByUser();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Return and Enter press the default button, as in a dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* heading_;
    QLabel* message_;
    QBoxLayout* column_;
    QBoxLayout* buttons_;
    bool dismissing_ = false;
};

} // namespace Updates
