#pragma once

#include "SonivetApp/Files/AppModel.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// A Files model that keeps its settings in a folder of its own, with a folder
// for audio files made by sox.
class ViewsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A stereo 997 Hz sine at `dB` full scale: at −23 dB it passes EBU R 128,
    // at −16 dB it is 7 LU too loud.
    std::filesystem::path tone(const std::string& name, double dB, double seconds = 3) const;

    // Runs the event loop until the condition holds; false after a generous cap.
    static bool waitFor(const std::function<bool()>& condition);
    bool settled() { return waitFor([&] { return !model->isMeasuring(); }); }

    // Saves a picture of the widget under $SONIVET_SCREENSHOTS, when that is set.
    static void screenshot(QWidget& widget, const std::string& name);

    TestSupport::TempDir settings;
    TestSupport::TempDir folder;
    std::unique_ptr<SonivetApp::AppModel> model;
};
