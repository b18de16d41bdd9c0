/*
 * Takes one 4096-sample analyzer through the change from an estimated FFT plan to a measured one.
 * The same noise is transformed before, during and after the change, and the results must agree.
 * Measuring runs in the background, so the test polls for the plan and then for the wisdom file.
 */
#include "ScopeKit/FFTPlans.h"
#include "ScopeKit/SpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>

using namespace ScopeKit;

TEST(FFTPlans, TheMeasuredPlanReadsAsTheEstimatedOneAndIsKept)
{
    // The process id keeps test processes running at once from sharing a wisdom file.
    const auto folder = std::filesystem::temp_directory_path() / ("fftplans-" + std::to_string(getpid()));
    const auto wisdom = folder / "cache" / "fftw-wisdom";
    std::mt19937 random(3);
    std::normal_distribution<float> noise(0, 0.3f);
    std::vector<float> samples(4096);
    for (float& s : samples)
        s = noise(random);

    auto analyzer = SpectrumAnalyzer::initialize(4096, WindowFunction::hann);
    ASSERT_TRUE(analyzer);
    const auto estimated = analyzer->magnitudes(samples);
    EXPECT_FALSE(FFTPlans::isMeasured(4096));

    FFTPlans::measureInBackground(wisdom);
    // Asking again is what queues the size for measuring; the estimated plan serves meanwhile.
    EXPECT_EQ(analyzer->magnitudes(samples), estimated);
    while (!FFTPlans::isMeasured(4096))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    const auto measured = analyzer->magnitudes(samples);
    ASSERT_EQ(measured.size(), estimated.size());
    // The tolerance suits small and large bins alike: 2e-5 at magnitude 0, 2e-4 at magnitude 9.
    for (size_t k = 0; k < measured.size(); ++k)
        ASSERT_NEAR(measured[k], estimated[k], 2e-5 * (1 + estimated[k])) << "bin " << k;

    // The wisdom reaches its file (written after the plan is handed out).
    std::string text;
    // A file that does not exist yet reads as empty text, so the loop simply tries again.
    while (text.find("fftwf_wisdom") == std::string::npos) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(wisdom);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_FALSE(FFTPlans::isMeasured(8192)) << "only sizes asked for are measured";
    std::filesystem::remove_all(folder);
}
