#pragma once

#include <cstdint>
#include <string>

// Alters what the sound server reports of one source to this test executable,
// for the two things a private PulseAudio server never does while a stream
// records a source: run it at another rate, and list it no more. libpulse's
// source queries are wrapped here (the executable's definitions come before
// the library's, and the sound-server layer's table of libpulse is bound to
// them here too); with nothing altered they are the library's own.
namespace SourceReports {

// Every later report of the source named uid gives the rate.
void reportRate(const std::string& uid, std::uint32_t rate);
// Later lists of every source leave the source named uid out.
void leaveOut(const std::string& uid);
// Reports as the server makes them again.
void clear();

// Alters the reports while it lives.
struct Scope {
    ~Scope() { clear(); }
};

} // namespace SourceReports
