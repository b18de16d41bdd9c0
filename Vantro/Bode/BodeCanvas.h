#pragma once

#include <QWidget>

class QLabel;

namespace Vantro {

class AppModel;

// The Bode panel's chart area: the chart of the model's points over the plan
// on the display background, and over it, while there are no points and no
// sweep runs, a message saying what a sweep does. Assistive technologies read
// it as one chart whose value is the results summary.
class BodeCanvas : public QWidget {
    Q_OBJECT
public:
    explicit BodeCanvas(AppModel& model, QWidget* parent = nullptr);

    AppModel& model() const { return model_; }
    QWidget* emptyState() const { return empty_; }
    QLabel* emptyText() const { return emptyText_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncEmptyState();

    AppModel& model_;
    QWidget* empty_;
    QLabel* emptyText_;
};

} // namespace Vantro
