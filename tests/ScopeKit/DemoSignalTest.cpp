#include "ScopeKit/DemoSignal.h"
#include "ScopeKit/GeneratorRenderer.h"
#include "ScopeKit/SyntheticSource.h"

#include "SignalProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

using namespace ScopeKit;
using namespace Platform;
using SignalProbe::amplitude;
using SignalProbe::dB;
using std::numbers::pi;

namespace {

constexpr double rate = 48000;

double degrees(std::complex<double> z)
{
    return std::arg(z) * 180 / pi;
}

// count frames of a demo signal after skipping the first `skip`.
std::pair<std::vector<float>, std::vector<float>> demo(DemoSignal signal, std::int64_t count, std::int64_t skip = 0)
{
    SyntheticSource source(signal, DemoCircuit::lowPass, rate);
    source.renderArrays(skip, {});
    return source.renderArrays(count, {});
}

} // namespace

TEST(DemoCircuit, MeasuredResponsesMatchTheirDesigns)
{
    // A sine through each circuit, measured after the filter has settled, against
    // the computed response; and at the corners, the analogue prototypes' values.
    struct Corner { DemoCircuit circuit; double hertz, gainDB, phaseDegrees; } corners[] = {
        {DemoCircuit::lowPass, 2000, -3.0103, -90},
        {DemoCircuit::highPass, 200, -3.0103, 90},
        {DemoCircuit::bandPass, 1000, 0, 0},
        {DemoCircuit::rcLowPass, 1000, -3.0103, -45},
    };
    for (const auto& c : corners) {
        const auto corner = biquad(c.circuit, rate).response(c.hertz, rate);
        EXPECT_NEAR(corner.gainDB, c.gainDB, 0.002) << rawValue(c.circuit);
        EXPECT_NEAR(corner.phaseDegrees, c.phaseDegrees, 0.01) << rawValue(c.circuit);

        for (double f : {20.0, 200.0, 1000.0, 2000.0, 6000.0, 15000.0}) {
            Biquad filter = biquad(c.circuit, rate);
            std::vector<float> input(96000);
            for (std::size_t i = 0; i < input.size(); ++i)
                input[i] = static_cast<float>(0.5 * std::cos(2 * pi * f * static_cast<double>(i) / rate));
            const auto output = filter.process(input);
            // The second second, when the filter's transient has died away.
            const std::span<const float> in(input.data() + 48000, 48000), out(output.data() + 48000, 48000);
            const auto ratio = SignalProbe::tone(out, f, rate) / SignalProbe::tone(in, f, rate);
            const auto expected = biquad(c.circuit, rate).response(f, rate);
            EXPECT_NEAR(dB(std::abs(ratio)), expected.gainDB, 0.01) << rawValue(c.circuit) << " at " << f;
            EXPECT_NEAR(degrees(ratio), expected.phaseDegrees, 0.05) << rawValue(c.circuit) << " at " << f;
        }
    }
    // Passbands: the low-passes near DC and the high-pass near Nyquist pass at 0 dB.
    EXPECT_NEAR(biquad(DemoCircuit::lowPass, rate).response(10, rate).gainDB, 0, 1e-4);
    EXPECT_NEAR(biquad(DemoCircuit::rcLowPass, rate).response(10, rate).gainDB, 0, 1e-3);
    EXPECT_NEAR(biquad(DemoCircuit::highPass, rate).response(20000, rate).gainDB, 0, 1e-3);
}

TEST(Biquad, DesignsAndProcessing)
{
    const Biquad halved(2, 4, 6, 2, 8, 10);
    EXPECT_EQ(halved, Biquad(1, 2, 3, 1, 4, 5));
    EXPECT_EQ(halved.b0, 1);
    EXPECT_EQ(halved.a2, 5);

    // Designs stop at 0.49 × the sample rate.
    EXPECT_EQ(Biquad::lowPass(2000, 0.7071, 1000), Biquad::lowPass(490, 0.7071, 1000));
    EXPECT_EQ(Biquad::bandPass(2000, 2, 1000), Biquad::bandPass(490, 2, 1000));
    EXPECT_NE(Biquad::firstOrderLowPass(400, 1000), Biquad::firstOrderLowPass(490, 1000));

    // A band-pass has an exact zero at DC: the gain floor is −300 dB.
    EXPECT_EQ(Biquad::bandPass(1000, 2, rate).response(0, rate).gainDB, -300);

    // The array form is the sample form in 32 bits, and reset() forgets the past.
    Biquad a = Biquad::lowPass(2000, 0.7071, rate), b = a;
    const std::vector<float> impulse = {1, 0, 0, 0, 0};
    const auto response = a.process(impulse);
    for (std::size_t i = 0; i < impulse.size(); ++i)
        EXPECT_EQ(response[i], static_cast<float>(b.process(impulse[i])));
    EXPECT_TRUE(a.process(std::vector<float>{}).empty());
    a.reset();
    EXPECT_EQ(a, Biquad::lowPass(2000, 0.7071, rate));
}

TEST(DemoSignal, TonesHaveTheirFrequenciesAndLevels)
{
    // Whole cycles of every tone in the second analysed (5 s for 450.2 Hz).
    struct Tone { DemoSignal signal; int channel; double hertz, amplitude, phaseDegrees; } tones[] = {
        {DemoSignal::sine, 0, 1000, 0.5, -90},
        {DemoSignal::sine, 1, 1000, 0.3, -150},
        {DemoSignal::noise, 0, 440, 0.2, -90},
        {DemoSignal::noise, 0, 1320, 0.05, -90},
        {DemoSignal::lissajous, 0, 300, 0.6, -90},
        {DemoSignal::lissajous, 1, 450.2, 0.6, -90},
        {DemoSignal::distorted, 1, 1000, 0.4, -90},
    };
    for (const auto& t : tones) {
        const auto [left, right] = demo(t.signal, 5 * 48000);
        const auto z = SignalProbe::tone(t.channel == 0 ? left : right, t.hertz, rate);
        EXPECT_NEAR(std::abs(z), t.amplitude, 0.002) << rawValue(t.signal) << " " << t.hertz;
        EXPECT_NEAR(degrees(z), t.phaseDegrees, 0.5) << rawValue(t.signal) << " " << t.hertz;
    }
    // The sine pair starts at 0 and 0.3·sin(−60°), give or take the noise floor.
    const auto [left, right] = demo(DemoSignal::sine, 1);
    EXPECT_NEAR(left[0], 0, 0.002);
    EXPECT_NEAR(right[0], -0.2598, 0.002);
    // Lissajous is not quite 2:3: nothing at 450 Hz.
    EXPECT_LT(amplitude(demo(DemoSignal::lissajous, 5 * 48000).second, 450, rate), 0.01);
}

TEST(DemoSignal, DistortedSquareNoiseAndFloorLevels)
{
    // Soft clipping keeps the peak at 0.55 and adds odd harmonics only.
    const auto distorted = demo(DemoSignal::distorted, 48000).first;
    EXPECT_NEAR(*std::max_element(distorted.begin(), distorted.end()), 0.55, 0.002);
    EXPECT_GT(dB(amplitude(distorted, 3000, rate) / amplitude(distorted, 1000, rate)), -40);
    EXPECT_LT(dB(amplitude(distorted, 2000, rate) / amplitude(distorted, 1000, rate)), -60);

    // The 500 Hz square of peak 0.6 after its 50 ms fade-in, and the RC-filtered copy.
    const auto [square, filtered] = demo(DemoSignal::square, 48000, 2400);
    const double fundamental = 4 * 0.6 / pi;
    EXPECT_NEAR(amplitude(square, 500, rate), fundamental, 0.002);
    EXPECT_NEAR(amplitude(filtered, 500, rate) / fundamental,
                std::pow(10, Biquad::firstOrderLowPass(1500, rate).response(500, rate).gainDB / 20), 0.003);
    EXPECT_NEAR(amplitude(filtered, 2500, rate) / amplitude(square, 2500, rate),
                std::pow(10, Biquad::firstOrderLowPass(1500, rate).response(2500, rate).gainDB / 20), 0.003);
    // The fade-in rises by 1/2400 a frame: under 0.1 for the first 5 ms.
    const auto start = demo(DemoSignal::square, 240).first;
    for (float x : start)
        EXPECT_LE(std::abs(x), 0.1 + 0.002);

    // Channel 2 of the noise signal is white noise of RMS 0.1.
    EXPECT_NEAR(SignalProbe::rms(demo(DemoSignal::noise, 5 * 48000).second), 0.1, 0.002);

    // Loopback without input: the noise floor alone, about −68 dBFS on both channels.
    const auto [floorLeft, floorRight] = demo(DemoSignal::loopback, 5 * 48000);
    EXPECT_NEAR(SignalProbe::rms(floorLeft), 0.0004, 0.00001);
    EXPECT_NEAR(SignalProbe::rms(floorRight), 0.0004, 0.00001);
}

TEST(DemoSignal, BurstTiming)
{
    // 2.5 ms of 2 kHz (120 frames) every 10 ms (480 frames), with a 0.5 gate on channel 2.
    const auto [tone, gate] = demo(DemoSignal::burst, 1440);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        const bool on = i % 480 < 120;
        const double expected = on ? 0.6 * std::sin(2 * pi * 2000 * static_cast<double>(i) / rate) : 0;
        EXPECT_NEAR(tone[i], expected, 0.002) << i;
        EXPECT_NEAR(gate[i], on ? 0.5 : 0, 0.002) << i;
    }
}

TEST(DemoSignal, LoopbackPlaysTheGeneratorThroughTheCircuit)
{
    GeneratorRenderer generator;
    GeneratorSettings tone;
    tone.frequency = 2000;
    tone.levelDB = -6;
    generator.post(tone, true, false);
    SyntheticSource source(DemoSignal::loopback, DemoCircuit::lowPass, rate);
    std::vector<float> in(2048), left(2048), right(2048), input, output;
    for (int block = 0; block < 48; ++block) {
        generator.render(2048, in.data(), nullptr, rate);
        source.render(2048, in.data(), left.data(), right.data());
        if (block >= 24) {
            input.insert(input.end(), left.begin(), left.end());
            output.insert(output.end(), right.begin(), right.end());
        }
    }
    EXPECT_EQ(source.frame(), 48 * 2048);
    // 24 blocks of 2048 frames at 2 kHz hold whole cycles: the corner's −3 dB and −90°.
    const auto ratio = SignalProbe::tone(output, 2000, rate) / SignalProbe::tone(input, 2000, rate);
    EXPECT_NEAR(dB(std::abs(ratio)), -3.01, 0.02);
    EXPECT_NEAR(degrees(ratio), -90, 0.2);
}

TEST(DemoSignal, ChangesBetweenBlocks)
{
    // A signal change continues every formula from the frame count, and a circuit
    // change starts the filter afresh: each matches a source that had it all along.
    struct Case {
        const char* what;
        DemoSignal before;
        void (*change)(SyntheticSource&);
        SyntheticSource reference;
    } cases[] = {
        {"signal", DemoSignal::sine, [](SyntheticSource& s) { s.setSignal(DemoSignal::lissajous); },
         SyntheticSource(DemoSignal::lissajous, DemoCircuit::lowPass, rate)},
        {"circuit", DemoSignal::loopback, [](SyntheticSource& s) { s.setCircuit(DemoCircuit::highPass); },
         SyntheticSource(DemoSignal::loopback, DemoCircuit::highPass, rate)},
    };
    std::vector<float> input(1000);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<float>(std::sin(static_cast<double>(i) * 0.1));
    for (auto& c : cases) {
        SyntheticSource changed(c.before, DemoCircuit::lowPass, rate);
        changed.renderArrays(1000, input);
        c.change(changed);
        c.reference.renderArrays(1000, input);
        c.change(c.reference); // a no-op, except that the reference's filter starts afresh too
        EXPECT_EQ(changed.renderArrays(1000, input), c.reference.renderArrays(1000, input)) << c.what;
    }
}

TEST(DemoSignal, RawValues)
{
    EXPECT_EQ(rawValue(DemoSignal::lissajous), "lissajous");
    EXPECT_EQ(fromRawValue<DemoSignal>("loopback"), DemoSignal::loopback);
    EXPECT_EQ(fromRawValue<DemoSignal>("Sine"), std::nullopt);
    EXPECT_EQ(allCases<DemoSignal>().size(), 7u);
    EXPECT_EQ(fromRawValue<DemoCircuit>("rcLowPass"), DemoCircuit::rcLowPass);
    EXPECT_EQ(fromRawValue<DemoCircuit>("lowpass"), std::nullopt);
    EXPECT_EQ(allCases<DemoCircuit>().back(), DemoCircuit::rcLowPass);
}
