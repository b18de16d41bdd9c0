/*
 * Gives the AppModel tests their common ground: settings kept in a temporary folder, generated
 * audio files, and waits that let the model work. The waits run the event loop, because readings
 * and fix outcomes are delivered through it; a test that merely blocked would never see them. The
 * printers make failed comparisons of readings and fix states legible.
 */
#include "ModelFixture.h"

#include "Platform/Desktop/Settings.h"

#include "Platform/Desktop/PathText.h"

#include "tests/support/AudioFixtures.h"

#include <QTest>

using namespace SonivetApp;
using Desktop::pathText;

namespace SonivetApp {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FileItem. A missing loudness prints as -999.
void PrintTo(const FileItem::Reading& reading, std::ostream* out)
{
    using R = FileItem::Reading;
    std::visit(
        [&](const auto& state) {
            using Case = std::decay_t<decltype(state)>;
            if constexpr (std::is_same_v<Case, R::Waiting>)
                *out << "waiting";
            else if constexpr (std::is_same_v<Case, R::Measuring>)
                *out << "measuring(" << state.fraction << ")";
            else if constexpr (std::is_same_v<Case, R::Measured>)
                *out << "measured(" << state.result.integrated.value_or(-999) << " LUFS)";
            else
                *out << "failed(" << state.sentence << ")";
        },
        reading.value);
}

// The last branch takes whatever state isn't named above it, so a newly added state would also
// print as alreadyPasses.
void PrintTo(const FileItem::FixState& fix, std::ostream* out)
{
    using F = FileItem::FixState;
    std::visit(
        [&](const auto& state) {
            using Case = std::decay_t<decltype(state)>;
            if constexpr (std::is_same_v<Case, F::Writing>)
                *out << "writing";
            else if constexpr (std::is_same_v<Case, F::Done>)
                *out << "done(" << state.copy << ", limited " << state.limit.has_value() << ")";
            else if constexpr (std::is_same_v<Case, F::Refused>)
                *out << "refused(" << state.reason << ")";
            else if constexpr (std::is_same_v<Case, F::Failed>)
                *out << "failed(" << state.error << ")";
            else
                *out << "alreadyPasses";
        },
        fix.value);
}

} // namespace SonivetApp

void ModelTest::SetUp()
{
    // The path applies only to QSettings objects created afterwards, so this must come before a
    // test builds its model.
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, pathText(settings.path()));
    // A fatal failure here keeps the test body from running, so no test goes on to write to
    // settings outside the temporary folder.
    ASSERT_TRUE(stored()->fileName().startsWith(pathText(settings.path()))) << "the user's own settings are near";
}

std::unique_ptr<QSettings> ModelTest::stored() const
{
    return Desktop::Settings::store();
}

std::filesystem::path ModelTest::tone(const std::string& name, double seconds, int channels, double dB) const
{
    const auto path = folder / name;
    std::vector<std::string> format;
    // Only WAV files get an explicit bit depth; for other extensions the options stay empty.
    if (path.extension() == ".wav")
        format = {"-b", "16"};
    TestSupport::soxSine(path, channels, seconds, dB, format);
    return path;
}

std::filesystem::path ModelTest::mono(const std::string& name, const std::vector<double>& samples) const
{
    const auto path = folder / name;
    std::filesystem::create_directories(path.parent_path());
    TestSupport::soxEncode({std::vector<float>(samples.begin(), samples.end())}, 48000, {"-b", "16"}, path);
    return path;
}

bool ModelTest::waitFor(const std::function<bool()>& condition)
{
    // Runs events while it waits, for at most 60 seconds, and returns false if the condition still
    // doesn't hold.
    return QTest::qWaitFor(condition, 60'000);
}

bool ModelTest::settled(AppModel& model)
{
    // Also true at once when no measuring has started, so call it after the step that starts the
    // run.
    return waitFor([&] { return !model.isMeasuring(); });
}
