#pragma once

#include <QString>

namespace Vantro {

// The sheet the Live root view presents; presented by identity.
struct Sheet {
    enum class Kind { calibrate, generatorWarning, onboarding, saveSetup, setups, deviceReport, references };

    Kind kind = Kind::onboarding;
    int channel = 0;         // calibrate: the scope channel, 0 for channel 1
    bool startSweep = false; // generatorWarning: it guards a Bode sweep, not the generator

    static Sheet calibrate(int channel) { return {Kind::calibrate, channel, false}; }
    static Sheet generatorWarning(bool startSweep) { return {Kind::generatorWarning, 0, startSweep}; }
    static Sheet onboarding() { return {Kind::onboarding, 0, false}; }
    static Sheet saveSetup() { return {Kind::saveSetup, 0, false}; }
    static Sheet setups() { return {Kind::setups, 0, false}; }
    static Sheet deviceReport() { return {Kind::deviceReport, 0, false}; }
    static Sheet references() { return {Kind::references, 0, false}; }

    // "calibrate0", "warningtrue", "onboarding", "save", "setups", "device", "references".
    QString id() const;

    bool operator==(const Sheet& other) const { return id() == other.id(); }
};

} // namespace Vantro
