#pragma once

#include "Vantro/Model/AppModel.h"

#include "tests/support/TempDir.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>

// Failures print texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A Live model test: the user defaults and the data folder (where the list
// files go) point into a fresh temporary folder, so nothing of the user's is
// read or written and tests share nothing.
class LiveModelTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The defaults as the model reads them.
    std::unique_ptr<QSettings> stored() const;
    // Where the three list files live.
    std::filesystem::path liveFolder() const;
    // Runs queued calls and timers for this long.
    static void wait(int milliseconds);
    // Runs queued calls until the model's references are neither read nor written.
    static void settle(const Vantro::AppModel& model);

    TestSupport::TempDir settings;
    TestSupport::TempDir data;
};
