#pragma once

#include "ScopeKit/BodePlan.h"
#include "ScopeKit/DemoSignal.h"
#include "ScopeKit/GeneratorSettings.h"
#include "ScopeKit/JSONFields.h"
#include "ScopeKit/ScopeSettings.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class QJsonObject;
class QJsonValue;

namespace ScopeKit {

// Everything the instrument is set to, under a name: the current setup and the
// named setups the user saves and restores.
struct ScopeSetup {
    static constexpr int maximumNameLength = 80;    // characters as a person counts them
    static constexpr int maximumNotesLength = 2000;

    QUuid id;
    QString name;
    QDateTime saved; // when it was made or saved, UTC
    Timebase timebase;
    std::vector<ChannelSettings> channels;
    TriggerSettings trigger;
    Cursors cursors;
    SpectrumSettings spectrum;
    GeneratorSettings generator;
    BodePlan bode;
    DisplayMode display = DisplayMode::scope;
    std::optional<DemoSignal> demo;
    DemoCircuit demoCircuit = DemoCircuit::lowPass;
    QString notes;

    // A new id, saved now, two default channels; the name is taken as given.
    explicit ScopeSetup(QString name);

    // Within limits: the name trimmed and cut (empty becomes "Setup"), exactly two
    // channels on the scale ladder, the timebase on its ladder, the trigger,
    // spectrum, generator and cursors within their limits, the notes cut.
    ScopeSetup sanitized() const;

    // The first maximumNameLength characters of a name, as people count them;
    // nothing trimmed.
    static QString cutName(const QString& name);

    // Every key but "demo" is always written. Decoding reads every key as optional,
    // tolerates an unknown display, demo or demo circuit, fails on any other value
    // it cannot read, and returns the setup sanitised.
    QJsonObject toJSON(JSONFields::DateCoding dates = JSONFields::DateCoding::iso8601) const;
    static std::optional<ScopeSetup> fromJSON(const QJsonValue& json,
                                              JSONFields::DateCoding dates = JSONFields::DateCoding::iso8601);

    bool operator==(const ScopeSetup&) const = default;
};

} // namespace ScopeKit
