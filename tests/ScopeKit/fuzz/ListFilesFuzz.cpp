// Feeds arbitrary bytes to the decoders of the three list files (setups,
// references, calibrations) and checks what they accept: nothing crashes,
// every decoded value is within its limits with only finite numbers, and
// saving it and reading it back gives the same list.
#include "ScopeKit/CalibrationProfile.h"
#include "ScopeKit/JSONListFile.h"
#include "ScopeKit/ReferenceTrace.h"
#include "ScopeKit/ScopeSetup.h"

#include <QTextBoundaryFinder>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace ScopeKit;

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

int characters(const QString& text)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (boundaries.toNextBoundary() >= 0)
        ++count;
    return count;
}

void check(const ScopeSetup& setup)
{
    require(setup == setup.sanitized(), "a decoded setup is sanitised");
    require(!setup.name.isEmpty() && characters(setup.name) <= ScopeSetup::maximumNameLength, "setup name");
    require(characters(setup.notes) <= ScopeSetup::maximumNotesLength, "setup notes");
    require(setup.channels.size() == 2, "two channels");
}

void check(const ReferenceTrace& trace)
{
    for (float sample : trace.samples)
        require(std::isfinite(sample), "finite samples");
    require(std::isfinite(trace.sampleRate) && std::isfinite(trace.firstSampleTime), "finite reference times");
}

void check(const CalibrationProfile& profile)
{
    require(profile.channels.size() >= 2, "at least two channel calibrations");
    for (const ChannelCalibration& channel : profile.channels) {
        require(std::isfinite(channel.probe) && channel.probe > 0, "probe");
        require(!channel.voltsAtFullScale || (std::isfinite(*channel.voltsAtFullScale) && *channel.voltsAtFullScale > 0),
                "volts at full scale");
    }
}

template<typename Element>
void decodeAndCheck(const QByteArray& data)
{
    const auto elements = JSONListFile<Element>::decode(data);
    if (!elements)
        return;
    for (const Element& element : *elements)
        check(element);
    QByteArray encoded;
    try {
        encoded = JSONListFile<Element>::encode(*elements);
    } catch (const ListFileError&) {
        require(false, "whatever was read can be written");
    }
    require(JSONListFile<Element>::decode(encoded) == elements, "what was written reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    decodeAndCheck<ScopeSetup>(bytes);
    decodeAndCheck<ReferenceTrace>(bytes);
    decodeAndCheck<CalibrationProfile>(bytes);
    return 0;
}
