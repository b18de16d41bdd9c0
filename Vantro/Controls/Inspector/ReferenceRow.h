#pragma once

#include "ScopeKit/ReferenceTrace.h"

#include <QUuid>
#include <QWidget>

class QCheckBox;

namespace Vantro {

class AppModel;
class SymbolButton;

// One kept trace in the reference card: a toggle named after the trace that
// shows or hides it, and a button that deletes it. Both act on the model by the
// trace's id; the row shows what the model holds.
class ReferenceRow : public QWidget {
    Q_OBJECT
public:
    ReferenceRow(AppModel& model, const ScopeKit::ReferenceTrace& trace, QWidget* parent = nullptr);

    const QUuid& id() const { return id_; }
    void showTrace(const ScopeKit::ReferenceTrace& trace);

private:
    QUuid id_;
    QCheckBox* toggle_;
    SymbolButton* delete_;
};

} // namespace Vantro
