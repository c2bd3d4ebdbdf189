#pragma once
// Display-logger fragment documents written from short declarations into a sandbox data folder
// that stands in for the all-users one, and reads of the documents a build makes.
#include "px10_items.h"
#include "px10_legacysetup.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace px10test
{

using namespace ryn::px10;

struct Element
{
    std::string name;
    int kind = 0;
    int lights = -1;
};

struct Screen
{
    std::string name;
    int id = 0;
    std::vector<Element> elements{};
};

struct Channel
{
    std::string name;
    // Names of the items its references 1, 2, ... lead to.
    std::vector<std::string> sources{};
    // A sensor of that maximum behind reference 65; none when negative.
    double sensorMax = -1;
    bool output = true;
};

struct Input
{
    std::string name;
    int serialId = -1;
    int canId = -1;
    int byteMask = 0;
    int rate = -1;
    int logIndex = -1;
    // The 32-bit identifier value of extended identifiers; none when 0.
    std::uint32_t canId32 = 0;
};

struct Alarm
{
    std::string name;
    double threshold = 0;
    int comparison = 1;
};

// A fragment document: with `config` its items go under a configuration item (a main
// fragment); otherwise under the root beside a comms definition named `comms`.
struct Fragment
{
    bool config = true;
    std::string comms{};
    std::vector<Screen> screens{};
    std::vector<Input> inputs{};
    std::vector<Channel> channels{};
    std::vector<Alarm> alarms{};
    std::vector<std::string> sensors{};
    // A "Gear Pos Function" table with one point.
    bool gearFunction = false;
};

inline Fragment commsFragment(const std::string& name)
{
    Fragment fragment;
    fragment.config = false;
    fragment.comms = name;
    return fragment;
}

inline BL5_Item add(BL5_Item parent, std::uint16_t tid, const std::string& name = {})
{
    BL5_Item item = appendChild(parent, tid);
    if (!name.empty())
        setText(item, kVidName, ulvo::fromUtf8(name.c_str()));
    return item;
}

inline void fill(Brindle5::LegacySession& session, const Fragment& fragment)
{
    session.create();
    BL5_Item scope = session.root();
    if (fragment.config)
        scope = add(scope, kTidConfig, "PX10");
    else
        add(scope, kTidComms, fragment.comms);
    for (const Screen& s : fragment.screens)
    {
        BL5_Item screen = add(scope, kTidScreen, s.name);
        set16(screen, kVidId, static_cast<std::uint16_t>(s.id));
        for (const Element& e : s.elements)
        {
            BL5_Item element = add(screen, kTidElement, e.name);
            set16(element, kVidKind, static_cast<std::uint16_t>(e.kind));
            if (e.lights >= 0)
                set16(element, kVidCount, static_cast<std::uint16_t>(e.lights));
        }
    }
    for (const Input& i : fragment.inputs)
    {
        BL5_Item input = add(scope, kTidInput, i.name);
        if (i.serialId >= 0)
            set16(input, kVidId, static_cast<std::uint16_t>(i.serialId));
        if (i.canId >= 0)
            set16(input, kVidCanId, static_cast<std::uint16_t>(i.canId));
        if (i.canId32)
            set32(input, kVidCanId32, i.canId32);
        if (i.byteMask)
            set8(input, kVidByteMask, static_cast<std::uint8_t>(i.byteMask));
        if (i.rate >= 0)
            set8(input, kVidRate, static_cast<std::uint8_t>(i.rate));
        if (i.logIndex >= 0)
            set8(input, kVidLogIndex, static_cast<std::uint8_t>(i.logIndex));
    }
    for (const std::string& name : fragment.sensors)
        add(scope, kTidSensor, name);
    for (const Alarm& a : fragment.alarms)
    {
        BL5_Item alarm = add(scope, kTidAlarm, a.name);
        BL5_Item condition = add(alarm, kTidAlarmCondition);
        setDouble(condition, kVidThreshold, a.threshold);
        set8(condition, kVidComparison, static_cast<std::uint8_t>(a.comparison));
    }
    if (fragment.gearFunction)
        add(add(scope, kTidFunction, "Gear Pos Function"), kTidPoint);
    for (const Channel& c : fragment.channels)
    {
        BL5_Item channel = add(scope, kTidChannel, c.name);
        set16(channel, kVidOutput, c.output ? 1 : 0);
        if (c.sensorMax >= 0)
        {
            BL5_Item sensor = add(scope, kTidSensor, c.name + " scale");
            setDouble(sensor, kVidRpmMax, c.sensorMax);
            linkTo(channel, 65, sensor);
        }
    }
    // Links last, so that every target exists whatever the order of the declaration.
    for (const Channel& c : fragment.channels)
    {
        BL5_Item channel = findNamed(scope, kTidChannel, ulvo::fromUtf8(c.name.c_str()));
        std::uint16_t id = 0;
        for (const std::string& source : c.sources)
        {
            const ulvo::String name = ulvo::fromUtf8(source.c_str());
            BL5_Item target = findNamed(scope, kTidInput, name);
            if (!target)
                target = findNamed(scope, kTidChannel, name);
            linkTo(channel, ++id, target);
        }
    }
}

inline bool saveDocument(Brindle5::LegacySession& session, const std::string& path)
{
    const std::u16string wide = Brindle5::toUtf16(ulvo::fromUtf8(path.c_str()));
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = const_cast<char16_t*>(wide.c_str());
    return session.save(location) == BL5_OK;
}

// The sandbox data folder with the four fragment folders.
class Sandbox
{
public:
    Sandbox()
    {
        for (const char* sub : {"px10", "comms/serial", "comms/can", "comms/can_aux"})
            std::filesystem::create_directories(folder.path("setup/px10frags/") + sub);
        ::setenv("RYN_DATA_DIR", folder.path("").c_str(), 1);
    }
    ~Sandbox() { ::unsetenv("RYN_DATA_DIR"); }

    // Writes the fragment into the folder ("px10", "comms/can" ...) and answers its path.
    std::string write(const std::string& sub, const std::string& file, const Fragment& fragment) const
    {
        Brindle5::LegacySession session;
        fill(session, fragment);
        const std::string path = folder.path("setup/px10frags/" + sub + "/" + file);
        EXPECT_TRUE(saveDocument(session, path)) << path;
        return path;
    }
    std::string path(const std::string& name) const { return folder.path(name); }

    ulvo::testing::FixtureFolder folder;
};

// A main fragment with a system screen holding "LOGGER", selectable screens 128 to 130, a
// displayed screen 1 with the gauges, and channels of two sources.
inline Fragment standardMain()
{
    Fragment main;
    main.screens = {{"system", 0, {{"LOGGER", 30}}},
                    {"Gauges", 1, {{"RPM", 5}, {"RPM2", 8, 4}, {"gear1", 3}, {"rpm", 5}, {"oil temp2", 3}}},
                    {"Race", 128, {}},
                    {"Practice", 129, {}},
                    {"Qualify", 130, {}}};
    main.inputs = {{"rpm in", 1}, {"oil in", 2}};
    main.alarms = {{"oil temp alarm", 120, 2}};
    main.channels = {{"RPM (ECU)", {"rpm in"}, 12000},
                     {"oil temp (ECU)", {"oil in"}, 150},
                     {"min oil temp (ECU)", {"oil in"}},
                     {"max oil temp (ECU)", {"oil in"}},
                     {"oil temp alarm", {}},
                     {"min max toggle", {}}};
    return main;
}

// What a build made, read back.
struct Built
{
    Brindle5::LegacySession session;
    BL5_Item config() const { return configItem(session.root()); }
    BL5_Item screenNamed(const std::string& name) const
    {
        return findNamed(config(), kTidScreen, ulvo::fromUtf8(name.c_str()));
    }
    BL5_Item channel(const std::string& name) const
    {
        return findNamed(config(), kTidChannel, ulvo::fromUtf8(name.c_str()));
    }
    static BL5_Item element(BL5_Item screen, const std::string& name)
    {
        return findNamed(screen, kTidElement, ulvo::fromUtf8(name.c_str()));
    }
};

inline std::string text(BL5_Item item, std::uint16_t vid = kVidName)
{
    return ulvo::toUtf8(getText(item, vid));
}

inline int number(BL5_Item item, std::uint16_t vid)
{
    const auto value = getUnsigned(item, vid);
    return value ? static_cast<int>(*value) : -1;
}

inline std::vector<int> screenIds(BL5_Item config)
{
    std::vector<int> ids{};
    for (BL5_Item screen : children(config, kTidScreen))
        ids.push_back(number(screen, kVidId));
    return ids;
}

// Same values, same child types in the same order and the same children, all the way down.
inline bool sameTree(BL5_Item a, BL5_Item b)
{
    if (!BL5_areValuesEqual(a, b))
        return false;
    const int types = BL5_getTypeList(a, nullptr, 0);
    if (types != BL5_getTypeList(b, nullptr, 0))
        return false;
    for (int t = 0; t < types; ++t)
    {
        const std::uint16_t tid = BL5_getTypeListItem(a, t);
        if (tid != BL5_getTypeListItem(b, t))
            return false;
        const std::vector<BL5_Item> left = children(a, tid);
        const std::vector<BL5_Item> right = children(b, tid);
        if (left.size() != right.size())
            return false;
        for (std::size_t i = 0; i < left.size(); ++i)
            if (!sameTree(left[i], right[i]))
                return false;
    }
    return true;
}

} // namespace px10test
