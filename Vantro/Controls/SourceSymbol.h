#pragma once

#include "Platform/Desktop/Symbol.h"
#include "Vantro/Model/InputSource.h"

namespace Vantro {

// The symbol of a kind of source, wherever the source is named: a microphone
// for an input device, a page with a waveform for a file, a waveform under a
// magnifier for the demo.
Desktop::Symbol sourceSymbol(InputSource::Kind kind);

} // namespace Vantro
