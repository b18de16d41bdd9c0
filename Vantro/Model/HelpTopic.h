#pragma once

namespace Vantro {

// The help pages of Live mode, in sidebar order. Live names one of them when
// it asks the shell for help; the pages themselves belong to the help window.
enum class HelpTopic { start, safety, triggers, cursors, calibration, spectrum, generator, bode, setups, keys, trouble };

} // namespace Vantro
