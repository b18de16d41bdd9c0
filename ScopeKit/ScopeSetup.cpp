#include "ScopeKit/ScopeSetup.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextBoundaryFinder>

namespace ScopeKit {

namespace {

using JSONFields::DateCoding;

// The first `count` user-perceived characters (grapheme clusters) of the text,
// so that a cut never splits an accented letter, an emoji or a CR LF.
QString leadingCharacters(const QString& text, int count)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    for (int i = 0; i < count; ++i)
        if (boundaries.toNextBoundary() < 0)
            return text;
    return text.left(boundaries.position());
}

// The display, demo signal and demo circuit may name cases a later version
// added: such a value falls back instead of failing the setup.
template<typename Enum>
std::optional<Enum> tolerantCase(const QJsonObject& object, const char* key)
{
    const QJsonValue json = object.value(QLatin1String(key));
    return json.isString() ? Platform::fromRawValue<Enum>(json.toString().toStdString()) : std::nullopt;
}

} // namespace

ScopeSetup::ScopeSetup(QString name)
    : id(QUuid::createUuid())
    , name(std::move(name))
    , saved(QDateTime::currentDateTimeUtc())
    , channels(2)
{
}

ScopeSetup ScopeSetup::sanitized() const
{
    ScopeSetup s = *this;
    // Trimmed again after the cut, which may end on a space, so that sanitising twice changes nothing.
    s.name = cutName(name.trimmed()).trimmed();
    if (s.name.isEmpty())
        s.name = QStringLiteral("Setup");
    s.channels.resize(2);
    for (ChannelSettings& channel : s.channels)
        channel = channel.sanitized();
    s.timebase = timebase.sanitized();
    s.trigger = trigger.sanitized();
    s.spectrum = spectrum.sanitized();
    // The widest a setup may ask for; the generator narrows it to the real rate and cap.
    s.generator = generator.sanitized(192000, 0);
    s.cursors = cursors.sanitized();
    s.notes = leadingCharacters(notes, maximumNotesLength);
    return s;
}

QString ScopeSetup::cutName(const QString& name)
{
    return leadingCharacters(name, maximumNameLength);
}

QJsonObject ScopeSetup::toJSON(DateCoding dates) const
{
    QJsonArray channelArray;
    for (const ChannelSettings& channel : channels)
        channelArray.append(channel.toJSON());
    QJsonObject json{
        {"id", JSONFields::uuidText(id)},
        {"name", name},
        {"saved", JSONFields::dateValue(saved, dates)},
        {"timebase", timebase.toJSON()},
        {"channels", channelArray},
        {"trigger", trigger.toJSON()},
        {"cursors", cursors.toJSON()},
        {"spectrum", spectrum.toJSON()},
        {"generator", generator.toJSON()},
        {"bode", bode.toJSON()},
        {"display", JSONFields::text(display)},
        {"demoCircuit", JSONFields::text(demoCircuit)},
        {"notes", notes},
    };
    if (demo)
        json.insert("demo", JSONFields::text(*demo));
    return json;
}

std::optional<ScopeSetup> ScopeSetup::fromJSON(const QJsonValue& json, DateCoding dates)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    ScopeSetup setup(QStringLiteral("Setup"));
    setup.channels.clear(); // missing channels read as none; sanitising adds the defaults
    setup.saved = JSONFields::earliestDate();
    using JSONFields::read;
    const bool ok = read(object, "id", setup.id)
        && read(object, "name", setup.name)
        && read(object, "saved", setup.saved, dates)
        && read(object, "timebase", setup.timebase)
        && read(object, "channels", setup.channels)
        && read(object, "trigger", setup.trigger)
        && read(object, "cursors", setup.cursors)
        && read(object, "spectrum", setup.spectrum)
        && read(object, "generator", setup.generator)
        && read(object, "bode", setup.bode)
        && read(object, "notes", setup.notes);
    if (!ok)
        return std::nullopt;
    setup.display = tolerantCase<DisplayMode>(object, "display").value_or(DisplayMode::scope);
    setup.demo = tolerantCase<DemoSignal>(object, "demo");
    setup.demoCircuit = tolerantCase<DemoCircuit>(object, "demoCircuit").value_or(DemoCircuit::lowPass);
    return setup.sanitized();
}

} // namespace ScopeKit
