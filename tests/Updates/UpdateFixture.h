#pragma once

#include "ArchiveBuilder.h"
#include "RecordingDriver.h"

#include "Platform/Updates/Environment.h"
#include "Platform/Updates/Updater.h"
#include "tests/support/LoopbackHttps.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// A per-user install running version 2.0 (build 20) in a temporary folder,
// settings of its own, a key pair made for the test, the loopback HTTPS
// server holding the feed, and an updater with a recording driver, an
// injected clock and relaunch.
class UpdateTest : public testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path app() const { return root / "app"; }
    std::filesystem::path canary() const { return root / "canary"; }

    // Signs `archive` with the test's key (or `secretKey`), base64.
    std::string sign(const std::filesystem::path& archive, const unsigned char* secretKey = nullptr) const;
    // Serves `archive` at /sonivet-<version>.tar.xz and a feed naming it (kept in `feed`).
    void publish(const std::filesystem::path& archive, const std::string& version, long long build,
                 const std::string& signature, long long installedSize = 10'000'000);
    // An updater over the environment, created fresh (a new launch).
    Updates::Updater& launch();
    // Runs the event loop until the cycle ends or 20 s pass.
    bool runCycle();
    // Every path under `folder` with its kind and contents, to compare before and after.
    static std::string listing(const std::filesystem::path& folder);

    TestSupport::TempDir root;
    TestSupport::TempDir settings;
    TestSupport::LoopbackHttps server;
    std::unique_ptr<TestSupport::LoopbackHttps> otherServer;  // one whose authority is not trusted
    unsigned char publicKey[32];
    unsigned char secretKey[64];
    Updates::Environment environment;
    RecordingDriver driver;
    std::unique_ptr<Updates::Updater> updater;
    std::string feed;
    QDateTime clock;
    std::optional<std::filesystem::path> relaunched;
};
