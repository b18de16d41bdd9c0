/*
 * Maps a source kind to its symbol in a switch with no default, so the demo case leaves through
 * the last return.
 */
#include "Vantro/Controls/SourceSymbol.h"

namespace Vantro {

Desktop::Symbol sourceSymbol(InputSource::Kind kind)
{
    switch (kind) {
    case InputSource::Kind::device: return Desktop::Symbol::micFill;
    case InputSource::Kind::file: return Desktop::Symbol::docWaveform;
    case InputSource::Kind::demo: break;
    }
    return Desktop::Symbol::waveformBadgeMagnifyingglass;
}

} // namespace Vantro
