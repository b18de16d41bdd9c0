#pragma once

class QAbstractScrollArea;

namespace Desktop {

// Inside a scrolling panel, a slider, drop-down or spin box takes the wheel
// only while it has the keyboard focus; under a passing pointer the wheel
// scrolls the panel instead of changing a setting by accident. Covers the
// controls in the panel when called; the panel is their owner.
void wheelScrollsPanel(QAbstractScrollArea& panel);

} // namespace Desktop
