// Channel build steps: the gear channel and gear position table, recording rates and CAN log
// indexes, logging conditions, alarm outputs, sensor calibration, the logger schedule and the
// gauge flags of the channel items.
#include "px10_legacysetup.h"

#include "px10_items.h"

#include "ulvo_brindleitem.h"

#include <algorithm>
#include <map>

namespace ryn
{

using namespace px10;

namespace
{

constexpr std::uint16_t kMaxReferenceId = 64;
// Sources refer to sources only a few levels deep; a ring of references ends here.
constexpr int kMaxDepth = 16;
constexpr std::uint16_t kSlotEnd = 0x00FF;
constexpr std::uint16_t kScheduleEnd = 0xFFFF;

// A lower code means more frequent recording: writeSchedule puts a source of code 4 into five of
// its ten slots, code 5 into two and code 6 into one. Names missing from the table get 5.
std::uint8_t defaultRate(const ulvo::String& shortName)
{
    static const std::map<std::wstring, std::uint8_t> rates{
        {L"rpm", 4},          {L"water temp", 6},      {L"oil temp", 6},
        {L"fuel prs", 6},     {L"throttle", 4},        {L"steer angle", 5},
        {L"gear pos", 6},     {L"brake prs front", 5}, {L"brake prs rear", 5},
        {L"exhaust temp", 6}, {L"fr speed", 5},        {L"fl speed", 5},
        {L"rr speed", 5},     {L"rl speed", 5},        {L"road speed", 5},
        {L"boost", 4},        {L"internal temp", 6}};
    const auto found = rates.find(shortName.Lower().ToStdWstring());
    return found == rates.end() ? 5 : found->second;
}

// Either form of CAN id is enough; other inputs are scheduled by their serial id instead.
bool isCanInput(BL5_Item item)
{
    return BL5_getTid(item, nullptr) == kTidInput &&
           (hasValue(item, kVidCanId) || hasValue(item, kVidCanId32));
}

// The reference children's targets in child order, by their ids up to 64.
template<class Build, class Visit>
void forEachReference(Build& build, BL5_Item item, Visit visit)
{
    for (BL5_Item reference : children(item, kTidReference))
    {
        const auto id = getUnsigned(reference, kVidReferenceId);
        if (!id || *id > kMaxReferenceId)
            continue;
        // Goes through the build's cache, so targets resolved or linked earlier need no new
        // search; missing targets and those with type id 0 are skipped.
        BL5_Item target = build.reference(item, static_cast<std::uint16_t>(*id));
        if (!target || BL5_getTid(target, nullptr) == 0)
            continue;
        visit(target);
    }
}

// The kind fills the high byte and the index the low one: kind 3 with index 2 gives 0x0302. An
// index above 255 loses its upper bits.
std::uint16_t entryWord(std::uint8_t kind, std::uint32_t index)
{
    return static_cast<std::uint16_t>(kind << 8 | (index & 0xFF));
}

// Splits the list into consecutive groups whose sizes differ by at most one, the larger ones
// first. Seven entries in five groups give sizes 2, 2, 1, 1, 1; group 3 starts at min(3, 2) + 3 *
// 1 = 5. Groups beyond the entries are empty.
template<class Entries>
void appendGroup(std::vector<std::uint16_t>& words, const Entries& list, std::size_t groups, std::size_t g)
{
    const std::size_t n = list.size();
    const std::size_t base = n / groups;
    const std::size_t extra = n % groups;
    const std::size_t start = std::min(g, extra) + g * base;
    const std::size_t count = base + (g < extra ? 1 : 0);
    for (std::size_t i = start; i < start + count; ++i)
        words.push_back(list[i].word);
}

} // namespace

// First makes the chosen gear source the one in use, then rebuilds the table that turns a raw
// reading into a gear. The channel flags change even when the document has no configuration item.
void LegacySetup::buildGearFunction(Build& build)
{
    ulvo::String gearChannel;
    if (const Px10Channel* source = findChannel(m_gearSource))
    {
        const Px10Channel gear = *source;
        for (Px10Channel& p : m_channels)
        {
            // Channels of the same short name from other sources are switched off, so one source
            // supplies the gear.
            if (equalsNoCase(p.shortName, gear.shortName) && p.sourceLabel != gear.sourceLabel)
                p.logged = p.usedByGauges = false;
            // "gear pos" follows the source's label: it is switched on where the labels match, and
            // that channel is what the "gear" item gets linked to.
            if (equalsNoCase(p.shortName, L"gear pos"))
            {
                const bool same = p.sourceLabel == gear.sourceLabel;
                p.logged = p.usedByGauges = same;
                if (same)
                    gearChannel = p.fullName;
            }
        }
        // The loop does not switch on a chosen channel with another name, such as "gear pos raw",
        // so its flags are set here.
        Px10Channel* chosen = findChannel(m_gearSource);
        chosen->logged = chosen->usedByGauges = true;
    }
    if (!build.config)
        return;
    if (!gearChannel.empty())
    {
        BL5_Item channel = build.channelItem(gearChannel);
        BL5_Item gear = build.channelItem(L"gear");
        if (channel && gear)
            build.link(gear, 1, channel);
    }
    BL5_Item function = findNamed(build.config, kTidFunction, L"Gear Pos Function");
    if (!function)
        return;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (std::uint32_t i = 0; i < kGears; ++i)
        if (gearEnabled[i])
            pairs.emplace_back(i, gearRaw[i]);
    // With no gear enabled the function keeps the points it came with.
    if (pairs.empty())
        return;
    // The steps below need ascending raw values; the stable sort keeps gears with equal values in
    // gear order.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    // Each gear covers the range up to halfway to its neighbour. Gears 1, 2 and 3 at 100, 300 and
    // 500 give (0, 1), (200, 1), (201, 2), (400, 2), (401, 3) and finally (65535, 3).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> points{{0, pairs.front().first}};
    const std::size_t n = pairs.size();
    for (std::size_t k = 0; k + 1 < n; ++k)
    {
        const std::uint32_t middle = (pairs[k].second + pairs[k + 1].second) / 2;
        points.emplace_back(middle, pairs[k].first);
        points.emplace_back(middle + 1, pairs[k + 1].first);
    }
    std::uint32_t end = pairs.back().first;
    const auto apart =
        static_cast<std::int64_t>(pairs.front().first) - static_cast<std::int64_t>(pairs.back().first);
    // Applies when the gears with the lowest and highest raw values are neighbours in number.
    // Gears 1 and 2 at 100 and 300 add the point (300 + 200 / 2, 1) = (400, 1), and the table then
    // ends on gear 1.
    if (n >= 2 && (apart == 1 || apart == -1))
    {
        const auto last = static_cast<std::int64_t>(pairs[n - 1].second);
        const auto before = static_cast<std::int64_t>(pairs[n - 2].second);
        points.emplace_back(static_cast<std::uint32_t>(last + (last - before) / 2), pairs.front().first);
        end = pairs.front().first;
    }
    points.emplace_back(0xFFFF, end);
    // The old points are removed only now that a complete new list exists.
    BL5_deleteItems(function, kTidPoint);
    for (const auto& [input, output] : points)
        if (BL5_Item point = appendChild(function, kTidPoint))
        {
            set16(point, kVidPointInput, static_cast<std::uint16_t>(input));
            setDouble(point, kVidPointOutput, static_cast<double>(output));
        }
}

// Carries a channel's rate down to the items it draws on, and gives CAN inputs the log index the
// schedule needs. The index is handed back through the reference parameter, and the referring item
// is stamped with it too.
void LegacySetup::propagateRate(Build& build, BL5_Item item, std::uint8_t code,
                                std::optional<std::uint8_t>& index, int depth)
{
    if (depth > kMaxDepth)
        return;
    forEachReference(build, item,
                     [&](BL5_Item target)
                     {
                         // The smaller code wins: a target at 6 reached with 4 becomes 4, while
                         // one at 4 reached with 6 stays as it is. A source shared by several
                         // channels thus serves the most frequent of them.
                         const auto previous = getUnsigned(target, kVidRate);
                         if (!previous || *previous > code)
                             set8(target, kVidRate, code);
                         const std::uint8_t further = previous ? static_cast<std::uint8_t>(*previous) : code;
                         if (isCanInput(target))
                         {
                             // An input that already has an index keeps it, so channels sharing a
                             // CAN input share one log entry.
                             if (const auto logIndex = getUnsigned(target, kVidLogIndex))
                             {
                                 index = static_cast<std::uint8_t>(*logIndex);
                             }
                             else
                             {
                                 // A newly numbered input also gets one "LOG" element on screen 0;
                                 // doing this only on first numbering keeps the elements from
                                 // repeating.
                                 index = m_canLogIndex++;
                                 set8(target, kVidLogIndex, *index);
                                 if (BL5_Item system = findScreen(build.config, 0))
                                     if (BL5_Item log = appendChild(system, kTidElement))
                                     {
                                         setText(log, kVidName, L"LOG");
                                         set16(log, kVidKind, 10);
                                     }
                             }
                         }
                         // Inputs end the walk. Other targets are followed with an index of their
                         // own, so one found further down does not reach this item.
                         if (BL5_getTid(target, nullptr) != kTidInput)
                         {
                             std::optional<std::uint8_t> inner;
                             propagateRate(build, target, further, inner, depth + 1);
                         }
                         if (index)
                             set8(item, kVidLogIndex, *index);
                     });
}

// The channel's own rate is overwritten outright, whereas propagateRate lowers existing codes on
// its sources but does not raise them. A name without a channel item is ignored.
void LegacySetup::setRate(Build& build, const ulvo::String& name, std::uint8_t code)
{
    BL5_Item item = build.channelItem(name);
    if (!item)
        return;
    set8(item, kVidRate, code);
    std::optional<std::uint8_t> index;
    propagateRate(build, item, code, index, 0);
}

void LegacySetup::setRecordingRates(Build& build)
{
    if (!build.config)
        return;
    // These four get a rate whether or not they are logged. The loop runs afterwards, so a logged
    // one among them ends up with its default rate on the channel item.
    setRate(build, L"battery (px10)", 6);
    setRate(build, L"lateral g", 5);
    setRate(build, L"longitudinal g", 5);
    setRate(build, L"vertical g", 5);
    for (const Px10Channel& channel : m_channels)
        if (channel.logged)
            setRate(build, channel.fullName, defaultRate(channel.shortName));
}

// Mode 0 sets the logger's flag, mode 1 links one condition channel to slot 1, and mode 2 links a
// start channel to slot 2 and a stop channel to slot 3.
void LegacySetup::setLoggingConditions(Build& build)
{
    if (!build.config)
        return;
    BL5_Item single = loggingMode == 1 ? build.channelItem(singleCondition) : nullptr;
    BL5_Item start = nullptr;
    BL5_Item stop = nullptr;
    if (loggingMode == 2)
    {
        start = build.channelItem(startCondition);
        stop = build.channelItem(stopCondition);
        // The stop channel is not linked to the logger directly: an alarm is created along with an
        // output channel that refers to both the alarm and the stop channel.
        if (BL5_Item alarm = appendChild(build.config, kTidAlarm))
        {
            setText(alarm, kVidName, L"_LOG_STOP_ALARM");
            if (BL5_Item condition = appendChild(alarm, kTidAlarmCondition))
            {
                set8(condition, kVidConditionFlag, 0);
                set8(condition, kVidComparison, 3);
                setDouble(condition, kVidThreshold, 0);
            }
            if (BL5_Item output = appendChild(build.config, kTidChannel))
            {
                setText(output, kVidName, L"_LOG_STOP_OUTPUT");
                set16(output, kVidOutput, 1);
                // Slot 65 lies above kMaxReferenceId, so forEachReference passes over the alarm
                // and follows the stop channel in slot 1.
                build.link(output, 65, alarm);
                build.link(output, 1, stop);
                // Added by hand because the index was built earlier; the key is in lower case, as
                // channelItem expects.
                build.channelItems.emplace(L"_log_stop_output", output);
                // From here on the logger's stop condition is the new output. If either item could
                // not be appended, the chosen stop channel is linked instead.
                stop = output;
            }
        }
    }
    BL5_Item system = findScreen(build.config, 0);
    BL5_Item logger = system ? findNamed(system, kTidElement, L"LOGGER") : nullptr;
    if (!logger)
        return;
    if (loggingMode == 0)
    {
        set8(logger, kVidFlag, 1);
        return;
    }
    // A flag left by the fragment would otherwise remain set beside the conditions.
    BL5_deleteValue(logger, kVidFlag);
    if (loggingMode == 1)
    {
        build.link(logger, 1, single);
    }
    else if (loggingMode == 2)
    {
        build.link(logger, 2, start);
        build.link(logger, 3, stop);
    }
}

// Writes the user's thresholds into the alarms and connects the output channel of the same name to
// the gauge channels it watches. Slots without a matching gauge channel are left as they were.
void LegacySetup::linkAlarmOutputs(Build& build)
{
    if (!build.config)
        return;
    const auto linkGauge = [&](BL5_Item item, std::uint16_t slot, const ulvo::String& name)
    {
        if (const Px10Channel* channel = gaugeChannel(name))
            build.link(item, slot, build.channelItem(channel->fullName));
    };
    for (BL5_Item alarm : children(build.config, kTidAlarm))
    {
        const ulvo::String name = getText(alarm);
        // Alarms the settings don't list keep the fragment's threshold and links.
        if (std::none_of(m_alarms.begin(), m_alarms.end(), [&](const Alarm& a) { return a.name == name; }))
            continue;
        if (BL5_Item condition = BL5_getItem(alarm, kTidAlarmCondition, 0))
            setDouble(condition, kVidThreshold, alarmThreshold(name));
        BL5_Item output = build.channelItem(name);
        if (!output)
            continue;
        // This alarm depends on two channels, so its inputs cannot be derived from its name as
        // below.
        if (equalsNoCase(name, L"oil prs alarm"))
        {
            linkGauge(output, 1, L"oil prs");
            linkGauge(output, 2, L"rpm");
            continue;
        }
        // The watched channel comes from the alarm's name: "water temp alarm" becomes "water
        // temp". A name that is just "alarm" is too short to be cut and is looked up whole.
        ulvo::String watched = ulvo::trimmed(name);
        if (watched.length() > 5 && equalsNoCase(watched.Right(5), L"alarm"))
            watched = ulvo::trimmed(watched.Left(watched.length() - 5));
        linkGauge(output, 1, watched);
    }
}

// Sensors are matched by exact name, case included. Where a setting would lead to a division by
// zero, the sensor keeps the fragment's values.
void LegacySetup::calibrateSensors(Build& build) const
{
    if (!build.config)
        return;
    const std::vector<BL5_Item> sensors = children(build.config, kTidSensor);
    for (auto it = sensors.rbegin(); it != sensors.rend(); ++it)
    {
        BL5_Item sensor = *it;
        const ulvo::String name = getText(sensor);
        if (name == L"Throttle Scalar (PX10)" && throttleMin != throttleMax)
        {
            // A minimum of 200 and a maximum of 700 give a gain of 0.2 and an offset of 40.
            // Converting before subtracting lets a reversed range come out as a negative gain.
            const double gain = 100.0 / (double(throttleMax) - double(throttleMin));
            setDouble(sensor, kVidGain, gain);
            setDouble(sensor, kVidOffset, double(throttleMin) * gain);
        }
        else if (name == L"Steer Angle Scalar (PX10)" && steerCentre != steerFullLock)
        {
            // A centre of 500 with full lock at 300 gives a gain of -0.5, and the negative sign
            // selects the offset of 100.
            const double gain = 100.0 / (double(steerFullLock) - double(steerCentre));
            setDouble(sensor, kVidGain, gain);
            setDouble(sensor, kVidOffset, gain >= 0 ? -100.0 : 100.0);
        }
        else if (name == L"RPM Scalar (PX10)" && rpmPulses != 0)
        {
            setDouble(sensor, kVidGain, 60.0 / double(rpmPulses));
        }
        else if (name == L"Front WSpd Scalar (PX10)" && frontPulses != 0)
        {
            // A circumference of 2.0 with 4 pulses gives 2.0 * 3.6 / 4 = 1.8; the rear sensor uses
            // the same formula with its own settings.
            setDouble(sensor, kVidGain, frontCircumference * 3.6 / double(frontPulses));
        }
        else if (name == L"Rear WSpd Scalar (PX10)" && rearPulses != 0)
        {
            setDouble(sensor, kVidGain, rearCircumference * 3.6 / double(rearPulses));
        }
    }
}

// Follows a channel's references down to the sources that are actually sampled and files each
// under its rate code. Channels on the way are passed through and get no entry themselves.
void LegacySetup::collectSources(Build& build, BL5_Item item, std::uint8_t code, SourceLists& lists,
                                 int depth)
{
    if (depth > kMaxDepth)
        return;
    forEachReference(
        build, item,
        [&](BL5_Item target)
        {
            // The less frequent of the two rates is taken. A raised code also applies to the
            // targets that follow in this call.
            const auto rate = getUnsigned(target, kVidRate);
            if (rate && *rate > code)
                code = static_cast<std::uint8_t>(*rate);
            const std::uint16_t tid = BL5_getTid(target, nullptr);
            if (tid == kTidChannel)
            {
                collectSources(build, target, code, lists, depth + 1);
                return;
            }
            if (!rate)
                set8(target, kVidRate, code);
            const ulvo::String name = getText(target);
            if (name.empty())
                return;
            std::uint16_t word = 0;
            if (tid == kTidInput && isCanInput(target))
            {
                const auto index = getUnsigned(target, kVidLogIndex);
                // A missing index is reported, but the entry is still made with index 0.
                if (!index)
                    emitError("Failed to get CAN log index");
                word = entryWord(3, index.value_or(0));
            }
            else if (tid == kTidInput)
            {
                const auto id = getUnsigned(target, kVidId);
                if (!id)
                    emitError("Failed to get serial IDNUM");
                word = entryWord(5, id.value_or(0));
            }
            else
            {
                // Sources other than inputs are identified by their position, which getTid returns
                // through its second argument.
                std::int32_t position = 0;
                BL5_getTid(target, &position);
                const std::uint8_t kind = tid == kTidSourceKind1 ? 1 : tid == kTidSourceKind2 ? 2 : 0;
                word = entryWord(kind, static_cast<std::uint32_t>(position));
            }
            // The lists are indexed by code and the schedule has none beyond 6.
            if (code > 6)
                return;
            auto& list = lists[code];
            // A source reached through several channels is listed once per rate; names decide, not
            // items.
            if (std::none_of(list.begin(), list.end(), [&](const SourceEntry& e) { return e.name == name; }))
                list.push_back({name, word});
        });
}

// Lays out ten slots of source entries, each closed by kSlotEnd, and stores them as data on the
// "LOGGER" element. It relies on the rates and CAN log indexes that setRecordingRates has written.
void LegacySetup::writeSchedule(Build& build)
{
    if (!build.config)
        return;
    SourceLists lists;
    for (BL5_Item item : children(build.config, kTidChannel))
    {
        const auto code = getUnsigned(item, kVidRate);
        if (!code)
            continue;
        const Px10Channel* channel = build.choice(getText(item));
        // Min and max channels have a nonzero kind and are left out, as are channels that are not
        // logged.
        if (channel && channel->logged && channel->kind == 0)
            collectSources(build, item, static_cast<std::uint8_t>(*code), lists, 0);
    }
    std::vector<std::uint16_t> words;
    const auto& fours = lists[4];
    // Sources of code 4 alternate between even and odd slots: five of them split into three and
    // two. The outer min keeps an empty list at 0.
    const std::size_t evenFours = std::min(fours.size(), fours.size() / 2 + 1);
    for (std::size_t slot = 0; slot < 10; ++slot)
    {
        for (const SourceEntry& entry : lists[3])
            words.push_back(entry.word);
        const std::size_t from = slot % 2 == 0 ? 0 : evenFours;
        const std::size_t to = slot % 2 == 0 ? evenFours : fours.size();
        for (std::size_t i = from; i < to; ++i)
            words.push_back(fours[i].word);
        // Slots 0 and 5 share a group of the code 5 list, so its sources come up twice in ten
        // slots; the code 6 list is spread over all ten and comes up once.
        appendGroup(words, lists[5], 5, slot % 5);
        appendGroup(words, lists[6], 10, slot);
        words.push_back(kSlotEnd);
    }
    words.push_back(kScheduleEnd);
    BL5_Item system = findScreen(build.config, 0);
    BL5_Item logger = system ? findNamed(system, kTidElement, L"LOGGER") : nullptr;
    if (!logger)
        return;
    set16(logger, kVidKind, 30);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(words.size() * 2);
    for (std::uint16_t word : words)
    {
        // Words are stored low byte first, whatever the byte order of the machine: 0x0302 becomes
        // 02 03.
        bytes.push_back(static_cast<std::uint8_t>(word));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    Brindle5::Item(logger).insertData(static_cast<std::uint32_t>(bytes.size()), bytes.data());
}

// Flags the logged plain channels that have a source label; "gear pos raw" is excluded and "gear
// pos" depends on showGearGauges.
void LegacySetup::markGaugeChannels(Build& build) const
{
    if (!build.config)
        return;
    for (BL5_Item item : children(build.config, kTidChannel))
    {
        const Px10Channel* found = build.choice(getText(item));
        bool flag = found && found->logged && found->kind == 0 && !found->sourceLabel.empty() &&
                    !equalsNoCase(found->shortName, L"gear pos raw") &&
                    (showGearGauges || !equalsNoCase(found->shortName, L"gear pos"));
        // A value already on the item overrides the computed flag and is written back as 0 or 1,
        // so 5 becomes 1.
        if (const auto kept = getUnsigned(item, kVidGauge))
            flag = *kept != 0;
        set8(item, kVidGauge, flag ? 1 : 0);
    }
}

} // namespace ryn
