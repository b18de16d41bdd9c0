#pragma once

#include "Vantro/Model/AppModel.h"

#include "ScopeKit/JSONListFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <variant>
#include <vector>

// A view test over the real Live model playing its demo: persistence on, in
// fresh temporary folders for the user defaults and the list files, the
// onboarding done, and no sound server, so nothing of the user's is touched.
class DemoModelTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Vantro::AppModel& model() { return *model_; }
    // Runs queued calls and timers until `done` holds or `milliseconds` pass.
    static bool waitFor(const std::function<bool()>& done, int milliseconds = 60'000);

    // The folder where the model keeps its list files.
    static std::filesystem::path liveFolder();
    // The elements of one of those files as last written; none when it does not load.
    template<typename Element>
    static std::vector<Element> stored(const char* fileName)
    {
        ScopeKit::JSONListFile<Element> file(liveFolder() / fileName);
        auto result = file.load();
        const auto* loaded = std::get_if<typename ScopeKit::JSONListFile<Element>::loaded>(&result);
        return loaded ? loaded->elements : std::vector<Element>{};
    }

private:
    TestSupport::TempDir settings_;
    TestSupport::TempDir data_;
    std::unique_ptr<Vantro::AppModel> model_;
};
