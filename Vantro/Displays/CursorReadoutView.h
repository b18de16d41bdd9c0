#pragma once

#include <QWidget>

#include <array>

class QLabel;

namespace Desktop {
class TintLabel;
} // namespace Desktop

namespace Vantro {

class AppModel;

// What the cursors read: Δt and 1/Δt with each channel at t1 and t2 while the
// time cursors show, ΔV with v1 and v2 while the level cursors show. The
// values are read from the acquirer's latest frame whenever the setup, input
// state, calibration profiles or display summary change, so they follow the
// picture at the status tick's pace.
class CursorReadoutView : public QWidget {
    Q_OBJECT
public:
    explicit CursorReadoutView(AppModel& model, QWidget* parent = nullptr);

private:
    struct Row {
        Desktop::TintLabel* name;
        std::array<QLabel*, 2> values;
    };
    enum RowIndex { timeRow, channel1Row, channel2Row, levelRow };

    void refresh();

    AppModel& model_;
    std::array<Row, 4> rows_{};
};

} // namespace Vantro
