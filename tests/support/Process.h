#pragma once

#include <string>
#include <vector>

namespace TestSupport {

struct ProcessResult {
    int exitCode = -1;  // -1 when the program could not be started or was killed
    std::string out;    // standard output
    std::string err;    // standard error
};

// Runs a program with its arguments (no shell in between), feeding it
// `input` on standard input, and waits for it.
ProcessResult run(const std::vector<std::string>& argv, const std::string& input = {});

// Whether a program of that name is on PATH.
bool haveProgram(const std::string& name);

} // namespace TestSupport
