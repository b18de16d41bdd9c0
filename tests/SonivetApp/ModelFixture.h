#pragma once

#include "SonivetApp/Files/AppModel.h"

#include "tests/support/TempDir.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace SonivetApp {
// Readable test failures.
void PrintTo(const FileItem::Reading& reading, std::ostream* out);
void PrintTo(const FileItem::FixState& fix, std::ostream* out);
} // namespace SonivetApp

// A fresh settings store and a folder for audio files, per test.
class ModelTest : public testing::Test {
protected:
    void SetUp() override;

    // The model's settings store, as another part of the program sees it.
    std::unique_ptr<QSettings> stored() const;

    // Writes a sine of `seconds` at `dB` full scale with sox; 16-bit WAV unless
    // the name says otherwise.
    std::filesystem::path tone(const std::string& name, double seconds = 1, int channels = 1, double dB = -20) const;

    // Writes mono samples at 48 kHz as a 16-bit WAV with sox.
    std::filesystem::path mono(const std::string& name, const std::vector<double>& samples) const;

    // Runs the event loop until the condition holds; false after a generous cap.
    static bool waitFor(const std::function<bool()>& condition);

    // Until the list is measured and the measuring run has ended.
    static bool settled(SonivetApp::AppModel& model);

    TestSupport::TempDir settings;
    TestSupport::TempDir folder;
};
