#pragma once

#include "Vantro/Model/AppModel.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

// A view test over the real Live model playing its demo: persistence on, in
// fresh temporary folders for the user defaults and the list files, the
// onboarding done, and no sound server, so nothing of the user's is touched.
class DemoModelTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Vantro::AppModel& model() { return *model_; }
    // Runs queued calls and timers until `done` holds or `milliseconds` pass.
    static bool waitFor(const std::function<bool()>& done, int milliseconds = 2000);

private:
    TestSupport::TempDir settings_;
    TestSupport::TempDir data_;
    std::unique_ptr<Vantro::AppModel> model_;
};
