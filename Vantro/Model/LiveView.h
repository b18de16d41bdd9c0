#pragma once

#include <QWidget>

class QLabel;

namespace Vantro {

class LiveController;

// What the shell shows in its window in Live mode. Until Live's displays and
// controls exist it is a plain text panel of what the model knows: the source,
// the input's state, the status line, the spoken summary, the loudness and the
// notice, refreshed whenever one of them changes.
class LiveView : public QWidget {
    Q_OBJECT
public:
    explicit LiveView(LiveController& controller, QWidget* parent = nullptr);

    // The panel's text as shown.
    QString text() const;

private:
    void refresh();

    LiveController& controller_;
    QLabel* label_;
};

} // namespace Vantro
