#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace SonivetApp {

class AppModel;

// The model's one-line notice above the list, with a button that dismisses it.
// The Files view shows it only while there is a notice.
class NoticeBar : public QWidget {
    Q_OBJECT
public:
    explicit NoticeBar(AppModel& model, QWidget* parent = nullptr);

    QLabel* label() const { return text_; }
    QToolButton* dismissButton() const { return dismiss_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showModel();

    AppModel& model_;
    QLabel* text_;
    QToolButton* dismiss_;
};

} // namespace SonivetApp
