/*
 * Turns a tree of plain structs into a stored document: a document holds runs, runs hold groups
 * and markers, groups hold records, and records hold streams and timestamps. UlvoLogWriter builds
 * the whole item tree from the top down in its constructor and saves it afterwards. Channel items
 * live below an equipment item and streams reach them through keyed references, so the equipment
 * has to exist before the streams that use it. The session, a key counter and a map of channels
 * already made are the state shared along the way.
 */
#pragma once
// Writes ulvo log documents from a declarative description, straight from the stored layout of
// items and values, so that reader tests have documents whose every sample and time is known.
// Independent of the reader: it shares none of its code.
#include "brindle5/brindle5.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ryn::testing
{

// Little-endian elements of `width` bytes.
inline std::vector<std::uint8_t> packElements(const std::vector<std::uint64_t>& values, unsigned width)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(values.size() * width);
    // The low byte goes first and higher bytes that do not fit are dropped: 0x12345 at width 2
    // gives 45 23, at width 4 it gives 45 23 01 00. Bytes past the eighth are zero, since a 64-bit
    // value cannot be shifted by 64 or more.
    for (const std::uint64_t value : values)
        for (unsigned b = 0; b < width; ++b)
            bytes.push_back(b < 8 ? static_cast<std::uint8_t>(value >> (8 * b)) : 0);
    return bytes;
}

// Widths are in bytes, and writeBursts cuts each value to its width: with the default offsetWidth
// of 4, a first sample must stay below 2^32 to survive.
struct UlvoLogBursts
{
    // {timestamp, first sample} per burst.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> records{};
    std::uint8_t timeWidth = 8;
    std::uint8_t offsetWidth = 4;
    // A field of another name between the two, that readers must step over.
    std::uint8_t paddingWidth = 0;
    // When set, a record is laid out as offset, padding, time instead of time, padding, offset.
    bool offsetFirst = false;
};

// The chosen sensor decides which fields count: gain and offset are read only for Scalar, rational
// only for Rational and script only for Maths. The others are ignored without an error.
struct UlvoLogChannel
{
    enum class Sensor
    {
        Own,      // the channel item is its own sensor, without a sensor kind value
        Scalar,   // reference 65 to a scalar sensor item (TID 101): gain and offset
        Rational, // reference 65 to a rational sensor item (TID 288): (a x + b) / (c x + d)
        Maths,    // reference 65 to a maths sensor item (TID 130) with a script
    };

    std::string name{};
    // Streams of one run naming the same key share one channel item; empty: the name.
    std::string key{};
    std::string units{};
    Sensor sensor = Sensor::Own;
    double gain = 1.0;
    double offset = 0.0;
    // In the order a, b, c, d. The default is the identity: (1 x + 0) / (0 x + 1) = x.
    double rational[4] = {1.0, 0.0, 0.0, 1.0};
    std::string script{};
    // Unset stores no value at all, which a reader can tell from a stored 0.
    std::optional<std::uint8_t> shown{};
    // 0 unsigned, 1 signed, 2 float.
    std::uint16_t arithmetic = 0;
    // Channel items that reference this one and derive from it.
    std::vector<UlvoLogChannel> derived{};
};

struct UlvoLogStreamSpec
{
    std::vector<UlvoLogChannel> channels{};
    // Reach the channels through a source reference to a group item instead of channel links.
    bool throughSources = false;
    // Stored as given and not compared with data, which must already be packed to match: for size
    // 2, packElements({1, 2}, 2) supplies 01 00 02 00.
    std::uint16_t elementSize = 2;
    std::vector<std::uint8_t> data{};
    std::uint64_t startTimestamp = 0;
    std::optional<UlvoLogBursts> bursts{};
};

struct UlvoLogTimestamps
{
    // Bytes per stored time; values are cut to it, so the default of 4 holds times up to
    // 4294967295.
    std::uint8_t width = 4;
    std::uint64_t scaleNumerator = 1;
    std::uint64_t scaleDenominator = 1000000;
    std::vector<std::uint64_t> values{};
    std::uint64_t startTimestamp = 0;
    std::optional<UlvoLogBursts> bursts{};
};

struct UlvoLogRecordSpec
{
    std::uint64_t periodMultiplier = 1;
    std::vector<UlvoLogStreamSpec> streams{};
    std::optional<UlvoLogTimestamps> timestamps{};
};

struct UlvoLogGroupSpec
{
    // Position of its log group in the equipment.
    std::uint16_t logGroup = 0;
    std::vector<UlvoLogRecordSpec> records{};
};

// Its index in UlvoLogDocument::logGroups is the number that UlvoLogGroupSpec::logGroup refers to,
// so reordering the list changes what the runs' groups mean.
struct UlvoLogLogGroup
{
    // 0 fixed, 1 burst, anything else variable.
    std::uint16_t rateKind = 0;
    std::uint64_t periodMultiplier = 1;
};

// Optional fields are left out of the file when unset; the plain ones are written even when zero
// or empty.
struct UlvoLogMarkerSpec
{
    std::uint64_t ticks = 0;
    std::optional<std::uint8_t> kind{};
    std::uint8_t beacon = 0;
    std::string title{};
    std::string description{};
    std::uint8_t hours = 0;
    std::uint8_t minutes = 0;
    std::uint8_t seconds = 0;
    std::uint16_t milliseconds = 0;
    std::optional<std::uint8_t> day{};
    std::optional<std::uint8_t> month{};
    std::optional<std::uint16_t> year{};
};

struct UlvoLogRunSpec
{
    std::uint64_t durationTicks = 0;
    std::optional<std::uint8_t> lapBeacon{};
    // A run with equipment of its own, at this frequency.
    std::optional<std::uint64_t> ownFrequency{};
    std::vector<UlvoLogGroupSpec> groups{};
    std::vector<UlvoLogMarkerSpec> markers{};
};

struct UlvoLogDocument
{
    std::uint64_t frequency = 1000000;
    // When false, only runs with ownFrequency have an equipment item, so a run with streams needs
    // to set it.
    bool globalEquipment = true;
    std::optional<std::uint32_t> formatVersion{};
    // Each equipment item gets its own copy of this list, including those made for runs with
    // ownFrequency.
    std::vector<UlvoLogLogGroup> logGroups{UlvoLogLogGroup{}};
    std::vector<UlvoLogRunSpec> runs{};
    std::optional<std::string> notesXml{};
    std::optional<std::string> notesText{};
};

class UlvoLogWriter
{
public:
    // reference() stores an item's key under this id and gives the same id to the library to match
    // on, so both uses have to agree.
    static constexpr std::uint16_t kKeyVid = 10001;

    // Throws std::runtime_error when the storage library refuses a step.
    static void write(const UlvoLogDocument& document, const std::string& path)
    {
        UlvoLogWriter writer(document);
        writer.save(path);
    }

private:
    explicit UlvoLogWriter(const UlvoLogDocument& document) : m_session(BL5_newSession())
    {
        // Paired with the release in the destructor, so the session lasts from here through
        // save().
        BL5_addRefCount(m_session);
        const BL5_Item root = BL5_getRoot(m_session);
        if (document.formatVersion)
            setValue<std::uint32_t>(root, 10057, *document.formatVersion);
        // Stays null without global equipment; writeRun then hands that null on for a run that has
        // no frequency of its own.
        BL5_Item global = nullptr;
        if (document.globalEquipment)
            global = makeEquipment(root, document.frequency, document.logGroups);
        for (const UlvoLogRunSpec& run : document.runs)
            writeRun(root, global, document, run);
        if (document.notesXml || document.notesText)
        {
            const BL5_Item notes = append(root, 138);
            if (document.notesXml)
                setText(notes, 4008, *document.notesXml);
            if (document.notesText)
                setText(notes, 1135, *document.notesText);
        }
    }

    ~UlvoLogWriter() { BL5_remRefCount(m_session); }

    void save(const std::string& path)
    {
        // Each byte becomes one UTF-16 unit, which keeps ASCII paths intact. The location below
        // only points into this string, so it must live until the save returns.
        const std::u16string path16(path.begin(), path.end());
        BL5_Location location{};
        location.kind = BL5_LOCATION_SAVE_PATH;
        location.data = const_cast<char16_t*>(path16.c_str());
        check(BL5_save(m_session, &location), "save");
    }

    static void check(int result, const char* step)
    {
        if (result != BL5_OK)
            throw std::runtime_error(std::string("ulvo log writer: ") + step + " failed");
    }

    static BL5_Item append(BL5_Item parent, std::uint16_t tid)
    {
        check(BL5_appendItems(parent, tid, 1), "append");
        // The new item is the last of its tid under the parent: with two already there, the count
        // is now 3 and the index is 2.
        return BL5_getItem(parent, tid, BL5_getItemCount(parent, tid) - 1);
    }

    // The size of T is the number of bytes stored, so callers name T explicitly; a bare literal
    // would be stored as an int whatever the value's layout expects.
    template<class T>
    static void setValue(BL5_Item item, std::uint16_t vid, T value)
    {
        check(BL5_setValue(item, vid, &value, sizeof value), "set value");
    }

    static void setText(BL5_Item item, std::uint16_t vid, const std::string& text)
    {
        // Widened byte by byte like the path, so ASCII text arrives unchanged.
        const std::u16string text16(text.begin(), text.end());
        check(BL5_setUtf16(item, vid, text16.c_str()), "set text");
    }

    static void setData(BL5_Item item, const std::vector<std::uint8_t>& bytes)
    {
        // Space is allocated at its full size before the write at offset 0. Empty input stops
        // after a zero-size allocation, so the data exists but holds nothing.
        check(BL5_allocData(item, bytes.size()), "allocate data");
        if (!bytes.empty())
            check(BL5_writeValue(BL5_getItemSession(item), BL5_valueHandle(item, 1063), 0, bytes.data(),
                                 bytes.size()),
                  "write data");
    }

    void reference(BL5_Item from, std::uint16_t slot, BL5_Item to)
    {
        std::uint32_t key = 0;
        // A target gets its key the first time something refers to it, and later references reuse
        // it, because a changed key would no longer match the earlier ones. The first target gets
        // 1, the second 2; two streams sharing a channel both use that channel's one key.
        if (BL5_getValue(to, kKeyVid, &key, sizeof key) != sizeof key)
            setValue<std::uint32_t>(to, kKeyVid, key = ++m_nextKey);
        if (!BL5_createReference(from, slot, kKeyVid, to))
            throw std::runtime_error("ulvo log writer: reference failed");
    }

    static BL5_Item makeEquipment(BL5_Item parent, std::uint64_t frequency,
                                  const std::vector<UlvoLogLogGroup>& groups)
    {
        const BL5_Item equipment = append(parent, 33);
        setValue<std::uint64_t>(equipment, 13514, frequency);
        // Items are appended in list order, which is what makes a log group's position usable as
        // its number.
        for (const UlvoLogLogGroup& group : groups)
        {
            const BL5_Item item = append(equipment, 264);
            setValue<std::uint16_t>(item, 8040, group.rateKind);
            setValue<std::uint64_t>(item, 13514, group.periodMultiplier);
        }
        return equipment;
    }

    void writeRun(BL5_Item root, BL5_Item global, const UlvoLogDocument& document, const UlvoLogRunSpec& spec)
    {
        const BL5_Item run = append(root, 272);
        setValue<std::uint64_t>(run, 13524, spec.durationTicks);
        if (spec.lapBeacon)
            setValue<std::uint8_t>(run, 1117, *spec.lapBeacon);
        // Equipment of its own sits under the run and takes the document's log groups, but with
        // the run's frequency. It also starts without channels, so nothing is shared with runs on
        // the global equipment.
        const BL5_Item equipment =
            spec.ownFrequency ? makeEquipment(run, *spec.ownFrequency, document.logGroups) : global;
        for (const UlvoLogGroupSpec& group : spec.groups)
        {
            const BL5_Item groupItem = append(run, 267);
            setValue<std::uint16_t>(groupItem, 8057, group.logGroup);
            for (const UlvoLogRecordSpec& record : group.records)
                writeRecord(groupItem, equipment, record);
        }
        for (const UlvoLogMarkerSpec& marker : spec.markers)
            writeMarker(run, marker);
    }

    void writeRecord(BL5_Item groupItem, BL5_Item equipment, const UlvoLogRecordSpec& spec)
    {
        const BL5_Item record = append(groupItem, 279);
        setValue<std::uint64_t>(record, 13514, spec.periodMultiplier);
        for (const UlvoLogStreamSpec& stream : spec.streams)
            writeStream(record, equipment, stream);
        if (spec.timestamps)
        {
            const UlvoLogTimestamps& times = *spec.timestamps;
            const BL5_Item item = append(record, 249);
            setValue<std::uint64_t>(item, 13521, times.startTimestamp);
            setValue<std::uint8_t>(item, 6105, times.width);
            const BL5_Item scale = append(item, 250);
            setValue<std::uint64_t>(scale, 13508, times.scaleNumerator);
            setValue<std::uint64_t>(scale, 13509, times.scaleDenominator);
            setData(append(item, 135), packElements(times.values, times.width));
            if (times.bursts)
                writeBursts(item, *times.bursts);
        }
    }

    void writeStream(BL5_Item record, BL5_Item equipment, const UlvoLogStreamSpec& spec)
    {
        const BL5_Item stream = append(record, 103);
        setValue<std::uint64_t>(stream, 13521, spec.startTimestamp);
        setValue<std::uint16_t>(stream, 1044, spec.elementSize);
        setData(append(stream, 135), spec.data);
        if (spec.bursts)
            writeBursts(stream, *spec.bursts);
        // This route makes new channel items for each stream and bypasses channelItem, so equal
        // keys are not shared here. The stream gets a single reference, to the group, instead of
        // one link per channel.
        if (spec.throughSources)
        {
            // A group item holding the channels: the reader finds them by searching from it.
            const BL5_Item group = append(equipment, 245);
            for (const UlvoLogChannel& channel : spec.channels)
                makeChannel(group, equipment, channel);
            reference(append(stream, 100), 1, group);
            return;
        }
        for (const UlvoLogChannel& channel : spec.channels)
            reference(append(stream, 244), 1, channelItem(equipment, channel));
    }

    BL5_Item channelItem(BL5_Item equipment, const UlvoLogChannel& spec)
    {
        // The first spec seen for a key defines the item. A later channel with the same key under
        // the same equipment gets that item back, and its own units, sensor and derived channels
        // are not written. Without keys, equal names are enough to share.
        const std::string key = spec.key.empty() ? spec.name : spec.key;
        auto& items = m_channels[equipment];
        if (const auto found = items.find(key); found != items.end())
            return found->second;
        const BL5_Item item = makeChannel(equipment, equipment, spec);
        items[key] = item;
        return item;
    }

    // The channel item under `parent`; its sensor and derived channels under the equipment.
    BL5_Item makeChannel(BL5_Item parent, BL5_Item equipment, const UlvoLogChannel& spec)
    {
        // Defaults are mostly expressed by absence: empty units, an unset shown and arithmetic 0
        // store nothing. Signed and float are stored, as 0 and 2, so a missing arithmetic value is
        // how unsigned is written.
        const BL5_Item item = append(parent, 107);
        setText(item, 1002, spec.name);
        if (!spec.units.empty())
            setText(item, 1004, spec.units);
        if (spec.shown)
            setValue<std::uint8_t>(item, 6083, *spec.shown);
        // Stored arithmetic codes: 0 signed, 1 unsigned, 2 float.
        if (spec.arithmetic == 1)
            setValue<std::uint8_t>(item, 6075, 0);
        else if (spec.arithmetic == 2)
            setValue<std::uint8_t>(item, 6075, 2);
        switch (spec.sensor)
        {
        case UlvoLogChannel::Sensor::Own:
            break;
        case UlvoLogChannel::Sensor::Scalar:
        {
            const BL5_Item sensor = append(equipment, 101);
            setText(sensor, 1002, spec.name);
            setValue<double>(sensor, 1011, spec.gain);
            setValue<double>(sensor, 1012, spec.offset);
            reference(item, 65, sensor);
            break;
        }
        case UlvoLogChannel::Sensor::Rational:
        {
            const BL5_Item sensor = append(equipment, 288);
            setText(sensor, 1002, spec.name);
            // The ids do not run in the order of the letters: a goes to 12012, b to 12011, c to
            // 12015 and d to 12014.
            setValue<double>(sensor, 12012, spec.rational[0]);
            setValue<double>(sensor, 12011, spec.rational[1]);
            setValue<double>(sensor, 12015, spec.rational[2]);
            setValue<double>(sensor, 12014, spec.rational[3]);
            reference(item, 65, sensor);
            break;
        }
        case UlvoLogChannel::Sensor::Maths:
        {
            const BL5_Item sensor = append(equipment, 130);
            setText(sensor, 1002, spec.name);
            setText(sensor, 4007, spec.script);
            reference(item, 65, sensor);
            break;
        }
        }
        // The reference runs from the derived channel back to this one. The first derived channel
        // uses slot 2, the next slot 3. Derived channels may have derived channels of their own,
        // and none of them enter m_channels.
        std::uint16_t slot = 2;
        for (const UlvoLogChannel& derived : spec.derived)
            reference(makeChannel(equipment, equipment, derived), slot++, item);
        return item;
    }

    static void writeBursts(BL5_Item owner, const UlvoLogBursts& spec)
    {
        const BL5_Item list = append(owner, 273);
        struct Field
        {
            const char* name;
            std::uint8_t width;
        };
        // One list drives both the field items and the packing of the records, so the declared
        // layout and the bytes cannot drift apart.
        std::vector<Field> fields;
        fields.push_back(spec.offsetFirst ? Field{"offset", spec.offsetWidth}
                                          : Field{"time", spec.timeWidth});
        if (spec.paddingWidth)
            fields.push_back({"flags", spec.paddingWidth});
        fields.push_back(spec.offsetFirst ? Field{"time", spec.timeWidth}
                                          : Field{"offset", spec.offsetWidth});
        std::vector<std::uint8_t> blob;
        for (const Field& field : fields)
        {
            const BL5_Item item = append(list, 103);
            setValue<std::uint8_t>(item, 6105, field.width);
            check(BL5_setUtf8(item, 1002, field.name), "set field name");
        }
        // Records are packed without gaps. With time 100, offset 5, default widths and one padding
        // byte, a record is 64 and seven zero bytes, then A5, then 05 00 00 00: 13 bytes in all.
        for (const auto& [timestamp, offset] : spec.records)
            for (const Field& field : fields)
            {
                // The padding is filled with a non-zero pattern, so a reader that takes it for a
                // time or an offset gets a visibly wrong number instead of a plausible 0.
                const std::uint64_t value = std::string(field.name) == "time"     ? timestamp
                                            : std::string(field.name) == "offset" ? offset
                                                                                  : 0xA5A5A5A5A5A5A5A5;
                const std::vector<std::uint8_t> bytes = packElements({value}, field.width);
                blob.insert(blob.end(), bytes.begin(), bytes.end());
            }
        setData(list, blob);
    }

    static void writeMarker(BL5_Item run, const UlvoLogMarkerSpec& spec)
    {
        const BL5_Item item = append(run, 137);
        setValue<std::uint64_t>(item, 13521, spec.ticks);
        if (spec.kind)
            setValue<std::uint8_t>(item, 6047, *spec.kind);
        setValue<std::uint8_t>(item, 1074, spec.beacon);
        setText(item, 1002, spec.title);
        setText(item, 1135, spec.description);
        setValue<std::uint8_t>(item, 1070, spec.hours);
        setValue<std::uint8_t>(item, 1069, spec.minutes);
        setValue<std::uint8_t>(item, 1068, spec.seconds);
        setValue<std::uint16_t>(item, 1067, spec.milliseconds);
        if (spec.day)
            setValue<std::uint8_t>(item, 1071, *spec.day);
        if (spec.month)
            setValue<std::uint8_t>(item, 1072, *spec.month);
        if (spec.year)
            setValue<std::uint16_t>(item, 1073, *spec.year);
    }

    BL5_Session m_session;
    // Counts over the whole document, not per equipment, so no two items are given the same key.
    std::uint32_t m_nextKey = 0;
    // Equipment item, then channel key, to the channel item made for it.
    std::map<BL5_Item, std::map<std::string, BL5_Item>> m_channels;
};

} // namespace ryn::testing
