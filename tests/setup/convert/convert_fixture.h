#pragma once
// Two versions of one logger's descriptor and setups made from them, for the conversion tests
// and the benchmark's sanity run. Version 2 renames a channel that keeps its UUID, moves a
// semantic, swaps the triggers' order, changes an option list, makes a property read-only,
// removes one, fills a collection of 8 with predefined items and renames a predefined input.
#include "../kps/kps_test_tree.h"

#include "convert_setupconverter.h"
#include "setup_issuelist.h"
#include "setup_item.h"
#include "setup_schemacache.h"
#include "setup_setupfile.h"

#include "test_sandbox.h"
#include "ulvo_commandhistory.h"

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace ryn::testing
{

inline constexpr std::uint16_t kTidInput = 161;
inline constexpr std::uint16_t kTidSlot = 244;
inline constexpr std::uint16_t kTidTable = 102;
inline constexpr std::uint16_t kTidEntry = 108;
inline constexpr std::uint16_t kVidGain = 8101;
inline constexpr std::uint16_t kVidOffset = 8102;
inline constexpr std::uint16_t kVidMode = 8103;
inline constexpr std::uint16_t kVidDivider = 13514;
inline constexpr std::uint16_t kVidFixed = 6120;

class ConvertFixture
{
public:
    ConvertFixture()
        : m_cache(ulvo::fromUtf8((m_sandbox / "cache").c_str()), "",
                  [](const std::string&, int, std::uint64_t) { return false; })
    {
    }

    kps::SchemaCache& cache() { return m_cache; }

    // Additions to a version's descriptor.
    struct Extras
    {
        std::vector<std::string> channels;
        // Names held by an item outside the logger, taken for the renames.
        std::vector<std::string> taken;
        // Default triggers ahead of the version's own, each named after its UUID and dividing by
        // its number.
        std::vector<std::pair<std::string, std::uint64_t>> triggers;
        // Default log groups: name, trigger number, divider.
        std::vector<std::tuple<std::string, std::uint16_t, std::uint64_t>> groups;
    };

    // The descriptor document of a version: its schema and its logger's predefined items.
    std::unique_ptr<kps::SetupFile> descriptor(int version, const Extras& extras = {})
    {
        auto file = std::make_unique<kps::SetupFile>();
        file->attachSchemaCache(m_cache);
        writeSchema(rootOf(file->handle()).add(kps::TID_SCHEMA), version);
        const Node logger(file->createLoggerItem());
        logger.text(kps::VID_NAME, "Logger");
        logger.u32(10055, static_cast<std::uint32_t>(version)).u32(10056, 0);
        logger.u64(kps::VID_TIMESTAMP_TICKS, 1000);
        const Node sources = logger.add(kps::TID_SOURCE);
        sources.add(kTidInput, "Analog 1").u8(kVidFixed, 1);
        sources.add(kTidInput, "Analog 2").u8(kVidFixed, 1);
        channel(logger, version == 1 ? "Speed" : "Vehicle Speed").text(kps::VID_UUID_STR, "uuid-speed");
        channel(logger, version == 1 ? "RPM" : "Engine Speed").text(kps::VID_SEMANTIC, "rpm");
        channel(logger, "Spare").text(kps::VID_UUID_STR, "uuid-spare");
        for (const auto& [name, divider] : extras.triggers)
            logger.add(kps::TID_RECORD_TABLE, name).text(kps::VID_UUID_STR, name).u64(kVidDivider, divider);
        // Version 2 lists the slower trigger first.
        for (const std::uint64_t divider :
             version == 1 ? std::vector<std::uint64_t>{1, 10} : std::vector<std::uint64_t>{10, 1})
            logger.add(kps::TID_RECORD_TABLE, "T" + std::to_string(divider)).u64(kVidDivider, divider);
        for (const std::string& name : extras.channels)
            channel(logger, name);
        for (const auto& [name, trigger, divider] : extras.groups)
            logger.add(kps::TID_LOG_GROUP, name).u16(kps::VID_RECORD_KEY, trigger).u64(kVidDivider, divider);
        const Node other = rootOf(file->handle()).add(999);
        for (const std::string& name : extras.taken)
            other.add(999, name);
        const int predefinedSlots = version == 1 ? 2 : 8;
        for (int i = 0; i < predefinedSlots; ++i)
            logger.add(kTidSlot, "Slot " + std::to_string(i)).u8(kVidFixed, 1);
        const Node fixedTable = logger.add(kTidTable, "Curve").u8(kVidFixed, version == 2 ? 1 : 0);
        fixedTable.add(kTidEntry).real(12000, 1.0);
        return file;
    }

    // A setup made from a descriptor version, as the new setup wizard makes one.
    std::unique_ptr<kps::SetupFile> baseSetup(int version, const Extras& extras = {})
    {
        const std::unique_ptr<kps::SetupFile> source = descriptor(version, extras);
        std::vector<std::uint8_t> image;
        kps::IssueList issues;
        source->writeImage(image, issues);
        auto setup = std::make_unique<kps::SetupFile>();
        setup->attachSchemaCache(m_cache);
        setup->loadDescriptorImage(image.data(), image.size());
        return setup;
    }

    static Node channel(const Node& logger, const std::string& name)
    {
        return logger.add(kps::TID_CHANNEL, name)
            .text(kps::VID_CLASS_NAME, "kps.channel")
            .u16(kps::VID_DATASTORE_ID, 2);
    }

private:
    static void nameProperty(const Node& cls)
    {
        cls.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, kps::VID_NAME);
    }

    static void writeSchema(const Node& schema, int version)
    {
        const Node logger = schema.addClass("kps.logger.kpd1", kps::TID_LOGGER);
        nameProperty(logger);
        logger.addCollection("kps.sources").u8(kVidFixed, 1);
        logger.addCollection("kps.channel");
        logger.addCollection("kps.trigger");
        logger.addCollection("kps.group");
        logger.addCollection("kps.slot").u64(kps::VID_MAXIMUM_INT, 8);
        logger.addCollection("kps.table");
        schema.addClass("kps.sources", kps::TID_SOURCE).addCollection("kps.input").u8(kVidFixed, 1);
        nameProperty(schema.addClass("kps.input", kTidInput));

        // Channels are logged as they are, two bytes each.
        const Node channel = schema.addClass("kps.channel", kps::TID_CHANNEL).u8(kps::VID_LOGGING_UNIT, 1);
        nameProperty(channel);
        channel.add(kps::TID_PROPERTY)
            .u16(kps::VID_VALUE_ID, kps::VID_DATASTORE_ID)
            .text(kps::VID_NAME, "size");
        // Version 2 gives the options new values; the UUIDs stay.
        const Node gain =
            channel.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, kVidGain).text(kps::VID_NAME, "gain");
        gain.add(kps::TID_OPTION)
            .u16(kVidGain, version == 1 ? 0 : 10)
            .wide(kps::VID_NAME, u"Low")
            .text(kps::VID_UUID_STR, "opt-low");
        gain.add(kps::TID_OPTION)
            .u16(kVidGain, version == 1 ? 1 : 20)
            .wide(kps::VID_NAME, u"High")
            .text(kps::VID_UUID_STR, "opt-high");
        gain.add(kps::TID_OPTION)
            .u8(kps::VID_IS_RANGE, 1)
            .u16(kVidGain, 100)
            .u64(kps::VID_MINIMUM_INT, 100)
            .u64(kps::VID_MAXIMUM_INT, 199);
        if (version == 1)
            channel.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, kVidOffset).text(kps::VID_NAME, "offset");
        const Node mode =
            channel.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, kVidMode).text(kps::VID_NAME, "mode");
        if (version == 2)
            mode.u8(kps::VID_READ_ONLY, 1);

        const Node trigger = schema.addClass("kps.trigger", kps::TID_RECORD_TABLE);
        nameProperty(trigger);
        trigger.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, kVidDivider).text(kps::VID_NAME, "divider");
        const Node group = schema.addClass("kps.group", kps::TID_LOG_GROUP);
        nameProperty(group);
        group.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, kVidDivider).text(kps::VID_NAME, "divider");
        group.addCollection("kps.logged");
        schema.addClass("kps.logged", kps::TID_SOURCE);
        nameProperty(schema.addClass("kps.slot", kTidSlot));
        nameProperty(schema.addClass("kps.table", kTidTable));
    }

    testsupport::Sandbox m_sandbox;
    ulvo::CommandHistory m_history;
    kps::SchemaCache m_cache;
};

} // namespace ryn::testing
