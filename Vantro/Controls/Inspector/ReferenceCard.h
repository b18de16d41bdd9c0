#pragma once

#include "Vantro/Components/Card.h"

#include <vector>

class QPushButton;
class QVBoxLayout;

namespace Desktop {
class TintLabel;
} // namespace Desktop

namespace Vantro {

class AppModel;
class ReferenceRow;

// Kept traces to compare against later: two buttons keep channel 1 or 2, and a
// row per kept trace shows, hides or deletes it. Rows follow the model's list
// by id; a row whose trace went is deleted later, never inside its own click.
class ReferenceCard : public Card {
    Q_OBJECT
public:
    explicit ReferenceCard(AppModel& model, QWidget* parent = nullptr);

private:
    void showReferences();
    void showKeepable();

    AppModel& model_;
    QPushButton* keep1_;
    QPushButton* keep2_;
    Desktop::TintLabel* empty_;
    QVBoxLayout* rows_;
    std::vector<ReferenceRow*> shown_;
};

} // namespace Vantro
