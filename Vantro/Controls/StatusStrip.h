#pragma once

#include "Platform/Desktop/AdaptiveColor.h"
#include "Platform/Desktop/Symbol.h"

#include <QList>
#include <QWidget>

#include <array>
#include <optional>

namespace Vantro {

class AppModel;
class Chip;

// The one-line bar at the top of the Live area: chips for the input (its name,
// rate and channels, or why there is none), the acquisition status, each
// clipping channel, the generator while it plays and a running Bode sweep.
// Each chip follows only the model changes it shows, so the status tick's
// writes every 0.25 s redo nothing that did not change.
class StatusStrip : public QWidget {
    Q_OBJECT
public:
    explicit StatusStrip(AppModel& model, QWidget* parent = nullptr);

    // The chips shown, in order.
    QList<Chip*> chips() const;

private:
    // A chip's symbol and colour; no colour is the secondary text colour.
    struct Look {
        Desktop::Symbol symbol;
        const Desktop::AdaptiveColor* colour;
        bool operator==(const Look&) const = default;
    };

    void showInput();
    void showStatus();
    void showClipping();
    void showGenerator();
    void showBode();
    // Gives the chip the look unless it has it already.
    static void restyle(Chip& chip, std::optional<Look>& shown, const Look& look);

    AppModel& model_;
    Chip* input_;    // the source's name, "Starting…" or "No input"
    Chip* rate_;
    Chip* channels_;
    Chip* status_;
    std::array<Chip*, 2> clip_;
    Chip* generator_;
    Chip* bode_;
    std::optional<Look> inputLook_;
    std::optional<Look> statusLook_;
};

} // namespace Vantro
