#pragma once

#include "tests/support/TempDir.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace TestSupport {

// A program running beside the test, which goes on with its own work (an
// event loop, say) meanwhile: its arguments pass as bytes, `environment`
// ("NAME=value") overrides the test's own, and it runs in `workingFolder`
// when one is given. Its standard error is kept; it is killed and reaped
// when the object goes.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
          const std::filesystem::path& workingFolder = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Zero when it could not be started.
    pid_t pid() const { return pid_; }
    // Its exit code once it has ended, -1 when a signal ended it; none while it runs.
    std::optional<int> exitCode();
    void signal(int number) const;
    // What it wrote on standard error so far.
    std::string errors() const;

private:
    TempDir folder_;
    pid_t pid_ = 0;
    std::optional<int> exitCode_;
};

} // namespace TestSupport
