#pragma once

#include "Vantro/Displays/DisplayTimeline.h"
#include "Vantro/Displays/ReferenceLayer.h"
#include "Vantro/Displays/ScopeState.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace Vantro {

class AppModel;

// The oscilloscope view of Live. Its redraws are what make acquisition
// happen: each one pulls the scope engine (and, with the spectrum shown under
// the scope, the spectrum) while the instrument runs, then draws the picture.
// The time and level cursors, the trigger level and the trigger position are
// dragged on it, every step written to the model's setup.
class ScopeDisplay : public QWidget {
    Q_OBJECT
public:
    // What a drag moves.
    enum class Handle { t1, t2, v1, v2, level, position };

    explicit ScopeDisplay(AppModel& model, QWidget* parent = nullptr);

    AppModel& model() const { return model_; }
    DisplayTimeline& timeline() { return timeline_; }

    // The handle under a point of the view, the first that matches of: a time
    // cursor (within 7 pt across), a level cursor (within 7 pt up or down), the
    // trigger level's strip at the right, the trigger position's strip on top.
    static std::optional<Handle> handleAt(const ScopeState& state, QPointF point, const QRectF& plot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void pull();
    // One step of a drag that started at start_: the handle under the start
    // point follows the pointer, clamped to the plot.
    void dragTo(QPointF location);

    AppModel& model_;
    DisplayTimeline timeline_;
    ReferenceLayer references_;
    // The press point, while the left button is down.
    std::optional<QPointF> start_;
    // Past the drag's minimum distance: every move is a step.
    bool dragging_ = false;
    std::optional<Handle> handle_;
};

} // namespace Vantro
