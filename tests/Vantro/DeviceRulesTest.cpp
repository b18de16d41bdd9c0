/*
 * Checks the rules that turn raw device data into what the program shows or plays, using devices
 * built by hand rather than asked from a sound server. Two small builders fill in the fields a
 * rule reads, and the tests compare the outcome with literal values, largely in tables whose rows
 * are the edge cases. No test shares state with another.
 */
#include "Vantro/Audio/AudioDevice.h"
#include "Vantro/Audio/CoreAudioError.h"
#include "Vantro/Audio/InputChannelMap.h"

#include <gtest/gtest.h>

using namespace Vantro;

namespace {

// The uid repeats the name, so a test sets it apart only where two devices share a name.
AudioDevice named(const std::string& name, std::uint32_t transport)
{
    AudioDevice device;
    device.name = name;
    device.uid = name;
    device.transport = transport;
    return device;
}

AudioDevices::Device withProperties(std::map<std::string, std::string> properties)
{
    AudioDevices::Device device;
    device.name = "card";
    device.properties = std::move(properties);
    return device;
}

} // namespace

TEST(DeviceRules, DisplayOrderPutsBuiltInLastAndNamesByCodePoint)
{
    std::vector<AudioDevice> devices = {named("Zeta", fourCharCode("usb ")), named("Alpha", fourCharCode("bltn")),
                                        named("Beta", fourCharCode("virt")), named("alpha", fourCharCode("usb ")),
                                        named("Zeta", 0)};
    devices[4].uid = "second Zeta";
    // Capitals precede small letters by code point (Z is 90, a is 97), hence Zeta before alpha.
    // Alpha would lead by name but is built in, so it goes last.
    AudioDevice::sortForDisplay(devices);
    std::vector<std::string> uids;
    for (const auto& d : devices)
        uids.push_back(d.uid);
    // Equal names keep the server's order.
    EXPECT_EQ(uids, (std::vector<std::string>{"Beta", "Zeta", "second Zeta", "alpha", "Alpha"}));
}

TEST(DeviceRules, TransportNames)
{
    const std::pair<const char*, const char*> table[] = {
        {"airp", "AirPlay"}, {"blue", "Bluetooth"},   {"blea", "Bluetooth"}, {"bltn", "Built-in"},
        {"dprt", "DisplayPort"}, {"grup", "Aggregate"}, {"hdmi", "HDMI"},     {"thun", "Thunderbolt"},
        {"usb ", "USB"},     {"virt", "Virtual"},     {"pci ", "Other"},
    };
    for (const auto& [code, name] : table) {
        // The first character lands in the top byte: "usb " gives 0x75736220, its padding space
        // included.
        std::uint32_t transport = std::uint32_t(code[0]) << 24 | std::uint32_t(code[1]) << 16
            | std::uint32_t(code[2]) << 8 | std::uint32_t(code[3]);
        EXPECT_EQ(named("x", transport).transportName(), name) << code;
    }
    EXPECT_EQ(named("x", 0).transportName(), "Other");
}

TEST(DeviceRules, TransportFromProperties)
{
    // The rows fix precedence as well as mapping: an HDMI profile outranks the pci bus, which
    // otherwise counts as built in. Class sound without a bus settles nothing and gives 0.
    const struct {
        std::map<std::string, std::string> properties;
        std::uint32_t transport;
    } table[] = {
        {{{"device.bus", "usb"}, {"device.class", "sound"}}, fourCharCode("usb ")},
        {{{"device.bus", "bluetooth"}}, fourCharCode("blue")},
        {{{"device.bus", "pci"}, {"device.class", "sound"}}, fourCharCode("bltn")},
        {{{"device.bus", "platform"}}, fourCharCode("bltn")},
        {{{"device.bus", "pci"}, {"device.profile.name", "hdmi-stereo-extra1"}}, fourCharCode("hdmi")},
        {{{"device.class", "abstract"}}, fourCharCode("virt")},
        {{{"device.class", "filter"}}, fourCharCode("virt")},
        {{{"device.class", "sound"}}, 0},
        {{}, 0},
    };
    for (const auto& row : table)
        EXPECT_EQ(transportOf(withProperties(row.properties)), row.transport);

    auto monitor = withProperties({{"device.bus", "usb"}});
    // Being a monitor outranks the bus, which alone would give the usb code.
    monitor.monitorOf = 3;
    EXPECT_EQ(transportOf(monitor), fourCharCode("virt"));
}

TEST(DeviceRules, ErrorTexts)
{
    // In these rows the code is quoted when its four bytes are letters, digits or spaces. The ! in
    // !dat, a byte above 127 and the high bytes of -50 each leave the number alone.
    const struct {
        std::int32_t status;
        const char* text;
    } table[] = {
        {std::int32_t(fourCharCode("nope")), "Setting the sample rate failed (error 1852797029 \u2018nope\u2019)."},
        {-50, "Setting the sample rate failed (error -50)."},
        {std::int32_t(fourCharCode("!dat")), "Setting the sample rate failed (error 560226676)."},
        {std::int32_t(0x6e6fe965), "Setting the sample rate failed (error 1852828005)."}, // a byte above 127
        {std::int32_t(fourCharCode("ab 1")), "Setting the sample rate failed (error 1633820721 \u2018ab 1\u2019)."},
        {0, "Setting the sample rate failed (error 0)."},
    };
    for (const auto& row : table) {
        CoreAudioError error("Setting the sample rate", row.status);
        EXPECT_EQ(error.what(), std::string(row.text));
        EXPECT_EQ(error.step(), "Setting the sample rate");
        EXPECT_EQ(error.status(), row.status);
    }
}

TEST(DeviceRules, InputChannelClamping)
{
    // Each channel asked for is held within 0 to deviceChannels - 1, so 7 on a four-channel device
    // becomes 3 and -2 becomes 0; both may land on the same channel. A one-channel device drops
    // the second, and one without channels has no map.
    const struct {
        const char* name;
        int deviceChannels;
        int first;
        std::optional<int> second;
        std::optional<InputChannelMap> map;
    } table[] = {
        {"stereo pair", 2, 0, 1, InputChannelMap{0, 1}},
        {"mono device", 1, 0, 1, InputChannelMap{0, std::nullopt}},
        {"beyond the device", 4, 3, 7, InputChannelMap{3, 3}},
        {"negative", 4, -2, -1, InputChannelMap{0, 0}},
        {"no second asked", 4, 2, std::nullopt, InputChannelMap{2, std::nullopt}},
        {"first beyond a mono device", 1, 5, std::nullopt, InputChannelMap{0, std::nullopt}},
        {"no channels", 0, 0, 1, std::nullopt},
    };
    for (const auto& row : table)
        EXPECT_EQ(InputChannelMap::clamp(row.deviceChannels, row.first, row.second), row.map) << row.name;
    EXPECT_EQ(InputChannelMap::clamp(2, 0, 1)->clientChannels(), 2);
    EXPECT_EQ(InputChannelMap::clamp(1, 0, 1)->clientChannels(), 1);
}

TEST(DeviceRules, IdsKeepSinksAndSourcesApart)
{
    using AudioDevices::Kind;
    EXPECT_NE(deviceId(Kind::sink, 0), deviceId(Kind::source, 0));
    // 0x7fffffff sets all 31 low bits of an index, so the id must carry the kind without losing
    // any of them.
    for (std::uint32_t index : {0u, 1u, 77u, 0x7fffffffu}) {
        for (Kind kind : {Kind::sink, Kind::source}) {
            EXPECT_EQ(kindOf(deviceId(kind, index)), kind);
            EXPECT_EQ(indexOf(deviceId(kind, index)), index);
        }
    }
}
