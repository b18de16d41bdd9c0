#pragma once

#include <QScrollArea>

namespace Vantro {

class AppModel;

// The inspector column: the eight cards stacked top to bottom, from the
// acquisition to the kept references, scrolling on the window's background.
class InspectorView : public QScrollArea {
    Q_OBJECT
public:
    explicit InspectorView(AppModel& model, QWidget* parent = nullptr);

    // The width that shows the cards whole beside the scroll bar.
    int widthForCards() const;
};

} // namespace Vantro
