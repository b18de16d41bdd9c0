#include "ScopeKit/GeneratorRenderer.h"

#include "SignalProbe.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <numbers>

using namespace ScopeKit;
using namespace Platform;
using SignalProbe::amplitude;
using SignalProbe::dB;
using std::numbers::pi;

namespace {

constexpr double rate = 48000;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

GeneratorSettings settingsOf(Waveform waveform, double frequency, double levelDB)
{
    GeneratorSettings s;
    s.waveform = waveform;
    s.frequency = frequency;
    s.levelDB = levelDB;
    return s;
}

// count samples of the left channel from a running renderer, after 0.1 s in which
// the level has settled.
std::vector<float> settled(const GeneratorSettings& settings, std::size_t count)
{
    GeneratorRenderer renderer;
    renderer.post(settings, true, false);
    std::vector<float> out(4800);
    renderer.render(4800, out.data(), nullptr, rate);
    out.resize(count);
    renderer.render(static_cast<std::int64_t>(count), out.data(), nullptr, rate);
    return out;
}

std::vector<float> render(GeneratorRenderer& renderer, std::int64_t count)
{
    std::vector<float> out(static_cast<std::size_t>(count));
    renderer.render(count, out.data(), nullptr, rate);
    return out;
}

// The frequency of a rendered tone near time t: whole cycles between rising zero
// crossings (linearly interpolated) over at least 2 ms, and the time of their middle.
struct Measured { double t, hertz; };
Measured frequencyNear(const std::vector<float>& x, double t)
{
    auto crossingAtOrAfter = [&](std::size_t i) {
        while (!(x[i] < 0 && x[i + 1] >= 0))
            ++i;
        return static_cast<double>(i) + x[i] / (x[i] - x[i + 1]);
    };
    const double first = crossingAtOrAfter(static_cast<std::size_t>(t * rate));
    double last = crossingAtOrAfter(static_cast<std::size_t>(first) + 1);
    int cycles = 1;
    for (; last - first < 0.002 * rate; ++cycles)
        last = crossingAtOrAfter(static_cast<std::size_t>(last) + 1);
    return {(first + last) / 2 / rate, cycles * rate / (last - first)};
}

} // namespace

TEST(Generator, PeriodicWaveformsHaveTheirHarmonicLevels)
{
    // 375 Hz: exactly 128 samples a cycle, so one second holds whole cycles of every harmonic.
    struct Case { Waveform waveform; double (*harmonic)(int n); } cases[] = {
        {Waveform::sine, [](int n) { return n == 1 ? 1.0 : 0.0; }},
        {Waveform::square, [](int n) { return n % 2 ? 4 / (pi * n) : 0.0; }},
        {Waveform::triangle, [](int n) { return n % 2 ? 8 / (pi * pi * n * n) : 0.0; }},
        {Waveform::sawtooth, [](int n) { return 2 / (pi * n); }},
    };
    const double level = -6, peak = std::pow(10, level / 20);
    for (const auto& c : cases) {
        const auto x = settled(settingsOf(c.waveform, 375, level), 48000);
        for (int n = 1; n <= 9; ++n) {
            const double measured = amplitude(x, 375.0 * n, rate) / peak;
            const double expected = c.harmonic(n);
            if (expected > 0) {
                EXPECT_NEAR(dB(measured / expected), 0, 0.2) << rawValue(c.waveform) << " harmonic " << n;
            } else {
                EXPECT_LT(dB(measured), -100) << rawValue(c.waveform) << " harmonic " << n;
            }
        }
    }
    // The sine is pure to the limit of 32-bit samples.
    const auto sine = settled(settingsOf(Waveform::sine, 375, 0), 48000);
    for (int n = 2; n <= 20; ++n)
        EXPECT_LT(dB(amplitude(sine, 375.0 * n, rate)), -120) << n;
}

TEST(Generator, BandLimitedEdgesKeepAliasesFarBelowTheHarmonics)
{
    // Harmonics above Nyquist fold back to |n·f − k·fs|. Those landing below fs/4
    // are the audible ones: smoothed edges keep them far below the fundamental
    // and far below those of a waveform with hard edges.
    auto hardEdged = [](Waveform waveform, double f) {
        std::vector<float> x(48000);
        double p = 0;
        for (float& v : x) {
            v = static_cast<float>(waveform == Waveform::square ? (p < 0.5 ? 1 : -1) : 2 * p - 1);
            p += f / rate;
            p -= std::floor(p);
        }
        return x;
    };
    // One second at 1 Hz a bin: every folded harmonic of a whole-hertz tone is a bin.
    auto worstAlias = [](const std::vector<float>& x, int f) {
        const auto bins = SignalProbe::amplitudes(x);
        const int fs = static_cast<int>(rate);
        double worst = 0;
        for (int n = fs / 2 / f + 1; n < 400; ++n) {
            const int folded = std::abs(n * f - fs * ((n * f + fs / 2) / fs));
            if (folded < fs / 4 && folded % f != 0)
                worst = std::max(worst, bins[folded]);
        }
        return dB(worst / bins[f]);
    };
    for (Waveform waveform : {Waveform::square, Waveform::sawtooth}) {
        for (int f : {1234, 4321}) {
            const double smooth = worstAlias(settled(settingsOf(waveform, f, 0), 48000), f);
            const double hard = worstAlias(hardEdged(waveform, f), f);
            EXPECT_LT(smooth, -44) << rawValue(waveform) << " at " << f;
            EXPECT_LT(smooth, hard - 20) << rawValue(waveform) << " at " << f;
        }
    }
}

TEST(Generator, NoiseHasItsLevelAndSlope)
{
    // Octaves from 200 Hz to 12.8 kHz: wide enough for steady averages over 22 s.
    const std::vector<double> octaves = {200, 400, 800, 1600, 3200, 6400};
    const double level = -10, sineRMS = std::pow(10, level / 20) / std::sqrt(2.0);

    const auto white = settled(settingsOf(Waveform::whiteNoise, 1000, level), 1 << 20);
    EXPECT_NEAR(SignalProbe::rms(white) / sineRMS, 1, 0.01);
    const auto flat = SignalProbe::octaveDensities(white, rate, octaves);
    for (std::size_t i = 1; i < flat.size(); ++i)
        EXPECT_NEAR(10 * std::log10(flat[i] / flat[0]), 0, 0.25) << octaves[i] << " Hz";

    const auto pink = settled(settingsOf(Waveform::pinkNoise, 1000, level), 1 << 20);
    EXPECT_NEAR(SignalProbe::rms(pink) / sineRMS, 1, 0.06);
    const auto falling = SignalProbe::octaveDensities(pink, rate, octaves);
    for (std::size_t i = 1; i < falling.size(); ++i)
        EXPECT_NEAR(10 * std::log10(falling[i] / falling[i - 1]), -3.01, 0.25) << octaves[i] << " Hz";
}

TEST(Generator, NoiseSource)
{
    NoiseSource zero(0), one(1);
    for (int i = 0; i < 100; ++i) {
        const double u = zero.nextUniform();
        EXPECT_EQ(u, one.nextUniform());
        EXPECT_GE(u, -1);
        EXPECT_LT(u, 1);
    }
}

TEST(Generator, LevelRampsAtFiftyMillisecondsPerFullScale)
{
    // The gain of a 1 kHz sine, measured as each sample over the ideal sine at that
    // sample (first is the sample number of x[0]), against the expected ramp.
    auto expectGains = [](const std::vector<float>& x, std::size_t first, std::size_t count, auto expected) {
        for (std::size_t i = 0; i < count; ++i) {
            const double s = std::sin(2 * pi * 1000 * static_cast<double>(first + i) / rate);
            if (std::abs(s) > 0.3) {
                EXPECT_NEAR(x[i] / s, expected(static_cast<double>(i + 1)), 1e-6) << first + i;
            }
        }
    };
    GeneratorRenderer renderer;
    EXPECT_EQ(render(renderer, 256), std::vector<float>(256, 0.0f)); // never posted: silent

    // −20 dB rises by 1/2400 a sample and holds 0.1 from sample 240 on.
    renderer.post(settingsOf(Waveform::sine, 1000, -20), true, true);
    expectGains(render(renderer, 480), 0, 480, [](double n) { return std::min(n / 2400, 0.1); });
    EXPECT_DOUBLE_EQ(renderer.currentGain(), 0.1);

    // Up to −6 dB: 0.4 more takes 960 samples.
    renderer.post(settingsOf(Waveform::sine, 1000, -6), true, false);
    const double target = std::pow(10, -6 / 20.0);
    expectGains(render(renderer, 1200), 480, 1200, [&](double n) { return std::min(0.1 + n / 2400, target); });

    // Stopping fades out, then the output is exactly silent.
    renderer.post(settingsOf(Waveform::sine, 1000, -6), false, false);
    const auto fall = render(renderer, 1400);
    expectGains(fall, 1680, 1200, [&](double n) { return std::max(target - n / 2400, 0.0); });
    EXPECT_EQ(std::vector<float>(fall.begin() + 1203, fall.end()), std::vector<float>(197, 0.0f));
    EXPECT_EQ(renderer.currentGain(), 0);
}

TEST(Generator, SweepsExponentiallyAndStartsAgain)
{
    GeneratorSettings rising = settingsOf(Waveform::sine, 1000, -6);
    rising.mode = GeneratorMode::sweep;
    GeneratorSettings falling = rising;
    std::swap(falling.sweepStart, falling.sweepEnd);

    // f(t) = start · (end/start)^(t/10 mod 1); the settling 0.1 s count as sweep time too.
    auto law = [](const GeneratorSettings& s, double t) {
        return s.sweepStart * std::pow(s.sweepEnd / s.sweepStart, std::fmod(t + 0.1, 10) / 10);
    };
    for (const GeneratorSettings* s : {&rising, &falling}) {
        const auto x = settled(*s, 11 * 48000);
        for (double t : {0.9, 4.9, 8.9, 10.4}) {
            const Measured m = frequencyNear(x, t);
            EXPECT_NEAR(m.hertz / law(*s, m.t), 1, 0.002) << t << " s";
        }
    }

    GeneratorCore core;
    core.sweepTime = 5;
    EXPECT_NEAR(core.frequency(rising), 632.45553203, 1e-6);
    core.sweepTime = 10;
    EXPECT_NEAR(core.frequency(rising), 20, 1e-9);
    EXPECT_EQ(core.frequency(settingsOf(Waveform::sine, 1000, -6)), 1000);
}

TEST(Generator, BurstsOfWholeCyclesFromTheRestart)
{
    // Sounding steadily first, then restarted into bursts of 5 cycles on, 15 off.
    GeneratorRenderer renderer;
    GeneratorSettings s = settingsOf(Waveform::sine, 1000, -6);
    renderer.post(s, true, false);
    render(renderer, 4801);
    s.mode = GeneratorMode::burst;
    renderer.post(s, true, true);
    const auto x = render(renderer, 48 * 100);

    // The restart begins at phase 0 at the settled level: the first cycle is whole.
    const double peak = std::pow(10, -6 / 20.0);
    for (std::size_t i = 0; i < 48; ++i)
        EXPECT_NEAR(x[i], peak * std::sin(2 * pi * static_cast<double>(i) / 48), 1e-6) << i;
    // 48 samples a cycle: cycles 0–4 of every 20 sound, the others are silent.
    for (std::size_t cycle = 0; cycle < 100; ++cycle) {
        const std::span<const float> samples(x.data() + cycle * 48, 48);
        if (cycle % 20 < 5) {
            EXPECT_NEAR(SignalProbe::rms(samples), peak / std::sqrt(2.0), 1e-3) << cycle;
        } else {
            EXPECT_LT(SignalProbe::rms(samples), 1e-9) << cycle;
        }
    }
}

TEST(Generator, PostedCommandCountsRestartsAndOneRenderActsOnThem)
{
    const GeneratorSettings tone = settingsOf(Waveform::sine, 1000, -6);
    const GeneratorSettings lower = settingsOf(Waveform::sine, 1000, -12);
    GeneratorRenderer renderer, once, never;
    EXPECT_EQ(renderer.postedCommand(), (GeneratorRenderer::Command{GeneratorSettings{}, false, 0}));
    for (auto* r : {&renderer, &once, &never}) {
        r->post(tone, true, false);
        render(*r, 4801); // settled, part way into a cycle
    }

    // Two restarts between renders, then a post without one: the counter stays at 2
    // and the command is always the latest posted.
    renderer.post(tone, true, true);
    EXPECT_EQ(renderer.postedCommand(), (GeneratorRenderer::Command{tone, true, 1}));
    renderer.post(tone, true, true);
    renderer.post(lower, true, false);
    EXPECT_EQ(renderer.postedCommand(), (GeneratorRenderer::Command{lower, true, 2}));
    once.post(tone, true, true);
    once.post(lower, true, false);
    never.post(lower, true, false);

    // The next render restarts the waveform once, as for a single restart.
    const auto restarted = render(renderer, 480);
    EXPECT_EQ(restarted, render(once, 480));
    EXPECT_NE(restarted, render(never, 480));
    EXPECT_EQ(restarted[0], 0.0f); // phase 0
    EXPECT_EQ(render(renderer, 480), render(once, 480));
}

TEST(Generator, RoutesToTheChosenChannels)
{
    struct Case { OutputChannels channels; float leftSign, rightSign; } cases[] = {
        {OutputChannels::both, 1, 1},
        {OutputChannels::left, 1, 0},
        {OutputChannels::right, 0, 1},
        {OutputChannels::antiphase, 1, -1},
    };
    for (const auto& c : cases) {
        GeneratorSettings s = settingsOf(Waveform::sine, 440, -6);
        s.channels = c.channels;
        GeneratorRenderer renderer, mono;
        renderer.post(s, true, false);
        s.channels = OutputChannels::both;
        mono.post(s, true, false);
        std::vector<float> left(500, 7.0f), right(500, 7.0f), reference(500);
        renderer.render(500, left.data(), right.data(), rate);
        mono.render(500, reference.data(), nullptr, rate);
        for (std::size_t i = 0; i < 500; ++i) {
            EXPECT_EQ(left[i], c.leftSign * reference[i]) << rawValue(c.channels);
            EXPECT_EQ(right[i], c.rightSign * reference[i]) << rawValue(c.channels);
        }
    }
}

TEST(Generator, RendersUnheardFramesAsIfHeard)
{
    GeneratorRenderer heard, unheard;
    for (auto* r : {&heard, &unheard})
        r->post(settingsOf(Waveform::sawtooth, 123.4, -6), true, false);
    // A request longer than the scratch block, then a short one.
    render(heard, 10000);
    unheard.render(10000, nullptr, nullptr, rate);
    EXPECT_EQ(render(heard, 300), render(unheard, 300));

    // Nothing happens for an empty request or a sample rate of 0.
    std::vector<float> untouched(10, 7.0f);
    heard.render(0, untouched.data(), nullptr, rate);
    heard.render(10, untouched.data(), nullptr, 0);
    EXPECT_EQ(untouched, std::vector<float>(10, 7.0f));
}

TEST(GeneratorSettings, SanitizedClampsEveryField)
{
    struct Case {
        const char* what;
        void (*set)(GeneratorSettings&);
        double sampleRate, capDB;
        double GeneratorSettings::*field;
        double expected;
    } cases[] = {
        {"frequency above 0.45 fs", [](auto& s) { s.frequency = 30000; }, 48000, 0, &GeneratorSettings::frequency, 21600},
        {"upper bound at least 100 Hz", [](auto& s) { s.frequency = 30000; }, 100, 0, &GeneratorSettings::frequency, 100},
        {"no upper bound without a rate", [](auto& s) { s.frequency = 1e6; }, notANumber, 0, &GeneratorSettings::frequency, 1e6},
        {"frequency raised to 1 Hz", [](auto& s) { s.frequency = -5; }, notANumber, 0, &GeneratorSettings::frequency, 1},
        {"NaN frequency", [](auto& s) { s.frequency = notANumber; }, 48000, 0, &GeneratorSettings::frequency, 1000},
        {"sweep start", [](auto& s) { s.sweepStart = 0.5; }, 48000, 0, &GeneratorSettings::sweepStart, 1},
        {"infinite sweep end", [](auto& s) { s.sweepEnd = infinity; }, 48000, 0, &GeneratorSettings::sweepEnd, 1000},
        {"level above the safe cap", [](auto& s) { s.levelDB = 3; }, 48000, -6, &GeneratorSettings::levelDB, -6},
        {"level above full scale", [](auto& s) { s.levelDB = 3; }, 48000, 0, &GeneratorSettings::levelDB, 0},
        {"cap above full scale", [](auto& s) { s.levelDB = 3; }, 48000, 12, &GeneratorSettings::levelDB, 0},
        {"NaN cap", [](auto& s) { s.levelDB = 3; }, 48000, notANumber, &GeneratorSettings::levelDB, 0},
        {"level below the minimum", [](auto& s) { s.levelDB = -120; }, 48000, 0, &GeneratorSettings::levelDB, -80},
        {"NaN level", [](auto& s) { s.levelDB = notANumber; }, 48000, 0, &GeneratorSettings::levelDB, -20},
        {"duty", [](auto& s) { s.duty = 1; }, 48000, 0, &GeneratorSettings::duty, 0.99},
        {"NaN duty", [](auto& s) { s.duty = notANumber; }, 48000, 0, &GeneratorSettings::duty, 0.5},
        {"sweep seconds", [](auto& s) { s.sweepSeconds = 0; }, 48000, 0, &GeneratorSettings::sweepSeconds, 0.1},
        {"long sweep", [](auto& s) { s.sweepSeconds = 1e4; }, 48000, 0, &GeneratorSettings::sweepSeconds, 600},
        {"on cycles round half away", [](auto& s) { s.burstOnCycles = 2.5; }, 48000, 0, &GeneratorSettings::burstOnCycles, 3},
        {"negative on cycles", [](auto& s) { s.burstOnCycles = -2.5; }, 48000, 0, &GeneratorSettings::burstOnCycles, 1},
        {"NaN on cycles", [](auto& s) { s.burstOnCycles = notANumber; }, 48000, 0, &GeneratorSettings::burstOnCycles, 5},
        {"off cycles", [](auto& s) { s.burstOffCycles = -0.4; }, 48000, 0, &GeneratorSettings::burstOffCycles, 0},
        {"many off cycles", [](auto& s) { s.burstOffCycles = 1e9; }, 48000, 0, &GeneratorSettings::burstOffCycles, 100000},
        {"NaN off cycles", [](auto& s) { s.burstOffCycles = notANumber; }, 48000, 0, &GeneratorSettings::burstOffCycles, 15},
    };
    for (const auto& c : cases) {
        GeneratorSettings s;
        c.set(s);
        EXPECT_EQ(s.sanitized(c.sampleRate, c.capDB).*c.field, c.expected) << c.what;
    }
    // Valid settings pass unchanged; the three choices are never touched.
    GeneratorSettings valid = settingsOf(Waveform::pinkNoise, 440, -12);
    valid.channels = OutputChannels::antiphase;
    valid.mode = GeneratorMode::burst;
    EXPECT_EQ(valid.sanitized(48000, GeneratorSettings::safeMaximumDB), valid);
    EXPECT_NEAR(settingsOf(Waveform::sine, 1000, -6).amplitude(), 0.501187, 1e-6);
}

// Whatever the waveform, no sample passes the cap, nor full scale with any cap:
// each plays at a level of 0 dB, sanitised under the highest level the cap
// allows it, long enough for noise to show its rare peaks (which reach the cap:
// noise is not held lower than it must be).
TEST(Generator, NoSamplePassesTheCapNorFullScale)
{
    struct Shape {
        const char* name;
        Waveform waveform;
        double frequency, duty;
        double seconds;
    };
    const Shape shapes[] = {
        {"sine", Waveform::sine, 997, 0.5, 2},
        {"square", Waveform::square, 997, 0.5, 2},
        {"narrow square", Waveform::square, 21600, 0.01, 2},
        {"wide square", Waveform::square, 15000, 0.99, 2},
        {"triangle", Waveform::triangle, 21600, 0.5, 2},
        {"sawtooth", Waveform::sawtooth, 19999, 0.5, 2},
        {"white noise", Waveform::whiteNoise, 1000, 0.5, 120},
        {"pink noise", Waveform::pinkNoise, 1000, 0.5, 120},
    };
    for (double cap : {GeneratorSettings::safeMaximumDB, GeneratorSettings::fullMaximumDB, 6.0, notANumber}) {
        const double limit = std::pow(10, std::fmin(cap, 0) / 20);
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(shape.name) + " under a cap of " + std::to_string(cap));
            GeneratorSettings settings = settingsOf(shape.waveform, shape.frequency, 0);
            settings.duty = shape.duty;
            GeneratorRenderer renderer;
            renderer.post(settings.sanitized(rate, settings.highestLevelDB(cap)), true, false);
            std::vector<float> block(48000);
            double peak = 0;
            for (int second = 0; second < int(shape.seconds); ++second) {
                renderer.render(48000, block.data(), nullptr, rate);
                for (float x : block) {
                    peak = std::max(peak, double(std::abs(x)));
                    ASSERT_LE(std::abs(x), 1.0f);
                }
            }
            // A float rounds the cap itself to within a part in ten million.
            EXPECT_LE(peak, limit * (1 + 1e-7));
            if (isNoise(shape.waveform)) {
                EXPECT_GT(dB(peak), dB(limit) - 0.5);
            }
        }
    }
}

// Periodic waves peak at their level; white noise √1.5 above it, and pink
// noise is held to 10 dB above it.
TEST(GeneratorSettings, HighestLevelUnderTheCap)
{
    const double white = 20 * std::log10(std::sqrt(1.5));
    const struct {
        Waveform waveform;
        double cap, highest;
    } cases[] = {
        {Waveform::sine, -6, -6},         {Waveform::square, 0, 0},          {Waveform::sawtooth, 12, 0},
        {Waveform::whiteNoise, -6, -6 - white}, {Waveform::whiteNoise, 0, -white}, {Waveform::pinkNoise, -6, -16},
        {Waveform::pinkNoise, notANumber, -10},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(settingsOf(c.waveform, 1000, 0).highestLevelDB(c.cap), c.highest, 1e-12)
            << rawValue(c.waveform) << " under " << c.cap;
}

TEST(GeneratorSettings, JSON)
{
    auto decode = [](const char* text) {
        return GeneratorSettings::fromJSON(QJsonDocument::fromJson(text).object());
    };
    GeneratorSettings s = settingsOf(Waveform::triangle, 440.5, -12.25);
    s.duty = 0.3;
    s.channels = OutputChannels::right;
    s.mode = GeneratorMode::sweep;
    s.sweepStart = 30;
    s.sweepEnd = 3000;
    s.sweepSeconds = 2.5;
    s.burstOnCycles = 7;
    s.burstOffCycles = 9;
    const QJsonObject json = s.toJSON();
    EXPECT_EQ(json.size(), 11);
    EXPECT_EQ(json["waveform"].toString(), "triangle");
    EXPECT_EQ(json["channels"].toString(), "right");
    EXPECT_EQ(GeneratorSettings::fromJSON(json), s);

    // Missing and null keys take the defaults; reading does not sanitise.
    GeneratorSettings square;
    square.waveform = Waveform::square;
    EXPECT_EQ(decode(R"({"waveform": "square"})"), square);
    EXPECT_EQ(decode(R"({"frequency": null, "mode": null})"), GeneratorSettings{});
    EXPECT_EQ(decode(R"({"levelDB": 40})")->levelDB, 40);

    for (const char* bad : {R"({"waveform": "Square"})", R"({"waveform": 1})", R"({"frequency": "1000"})",
                            R"({"channels": "stereo"})", R"({"mode": true})", R"({"burstOnCycles": [5]})"})
        EXPECT_FALSE(decode(bad)) << bad;
    EXPECT_FALSE(GeneratorSettings::fromJSON(QJsonValue(3)));
}
