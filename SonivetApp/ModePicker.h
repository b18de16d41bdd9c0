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

private:
    void showModel();

    AppModel& model_;
    QToolButton* files_;
    QToolButton* live_;
};

} // namespace SonivetApp
