#include "ScopeKit/DemoSignal.h"

namespace ScopeKit {

Biquad biquad(DemoCircuit circuit, double sampleRate)
{
    switch (circuit) {
    case DemoCircuit::lowPass:
        break;
    case DemoCircuit::highPass:
        return Biquad::highPass(200, 0.7071, sampleRate);
    case DemoCircuit::bandPass:
        return Biquad::bandPass(1000, 2, sampleRate);
    case DemoCircuit::rcLowPass:
        return Biquad::firstOrderLowPass(1000, sampleRate);
    }
    return Biquad::lowPass(2000, 0.7071, sampleRate);
}

} // namespace ScopeKit
