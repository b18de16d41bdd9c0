#pragma once

#include <QWidget>

namespace Vantro {

class AppModel;

// One line on what may be connected to the inputs, with "Why?" opening the
// safety help page through the model.
class SafetyNote : public QWidget {
    Q_OBJECT
public:
    explicit SafetyNote(AppModel& model, QWidget* parent = nullptr);
};

} // namespace Vantro
