#pragma once

#include "Vantro/Displays/ScopeState.h"

#include <QImage>

#include <optional>

class QPainter;

namespace Vantro {

// The scope picture's background, grid and references, kept as an image while
// what they show stays the same: eight references of a busy signal cost most
// of a redraw, and only the live channels above them change at 60 frames a second.
class ReferenceLayer {
public:
    // Paints the background and drawScopeBelow over an area of that size, from
    // the kept image where the painter lets its pixels be copied straight in.
    void paint(QPainter& painter, const ScopeState& state, QSize size);

private:
    // Everything the layer's pixels depend on.
    struct Key {
        QSize size;
        double scale = 1;
        QImage::Format format = QImage::Format_Invalid;
        ScopeKit::Timebase timebase;
        std::vector<ScopeKit::ChannelSettings> channels;
        double triggerPosition = 0;
        std::vector<ScopeKit::ChannelCalibration> calibrations;
        std::vector<ScopeKit::ReferenceTrace> references;
        bool operator==(const Key&) const = default;
    };

    std::optional<Key> key_;
    QImage image_;
};

} // namespace Vantro
