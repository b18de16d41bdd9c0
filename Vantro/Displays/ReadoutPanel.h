#pragma once

#include <QWidget>

namespace Vantro {

class AppModel;
class CursorReadoutView;

// The texts under Live's display, top to bottom: the scale line; the cursor
// readouts (while a cursor kind shows) beside the measurements table; the
// safety note.
class ReadoutPanel : public QWidget {
    Q_OBJECT
public:
    explicit ReadoutPanel(AppModel& model, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AppModel& model_;
    CursorReadoutView* cursors_;
};

} // namespace Vantro
