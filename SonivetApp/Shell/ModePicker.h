#pragma once

#include <QWidget>

class QToolButton;

namespace SonivetApp {

class AppModel;

// The two-segment picker between Files and Live; choosing a segment writes the
// model's mode.
class ModePicker : public QWidget {
    Q_OBJECT
public:
    explicit ModePicker(AppModel& model, QWidget* parent = nullptr);

    QToolButton* filesButton() const { return files_; }
    QToolButton* liveButton() const { return live_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showModel();
    // The symbols are drawn in the palette's button text colour, the chosen
    // one in the highlighted text colour.
    void showIcons();

    AppModel& model_;
    QToolButton* files_;
    QToolButton* live_;
};

} // namespace SonivetApp
