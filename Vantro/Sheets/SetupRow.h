#pragma once

#include "ScopeKit/ScopeSetup.h"

#include <QUuid>
#include <QWidget>

#include <functional>

class QLabel;

namespace Vantro {

class SymbolButton;

// One saved setup in the saved-setups sheet: its name over a line of its
// display, time per division and date, a Load button, and a menu to rename or
// delete it. The actions name the setup by its id; the row shows what it is given.
class SetupRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QUuid&)> load;
        std::function<void(const QUuid&)> rename;
        std::function<void(const QUuid&)> remove;
    };

    SetupRow(const ScopeKit::ScopeSetup& setup, const Actions& actions, QWidget* parent = nullptr);

    const QUuid& id() const { return id_; }
    void showSetup(const ScopeKit::ScopeSetup& setup);

    // "Scope and spectrum · 1.00 ms/div · 16 Dec 2026 14:05", the date in local time.
    static QString subtitle(const ScopeKit::ScopeSetup& setup);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QUuid id_;
    QLabel* name_;
    QLabel* subtitle_;
    SymbolButton* more_;
};

} // namespace Vantro
