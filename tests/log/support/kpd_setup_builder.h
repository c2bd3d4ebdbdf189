/*
 * Turns plain structs filled in by a test into a tree of BL5 items and then into bytes. A test
 * sets the builder's public fields and asks for the live session, for the saved image, or for that
 * image framed as a file; each of these builds on the one before. The order of tables, groups and
 * channels is the numbering shared by the whole tree: a channel's position in it selects its
 * datastore, its source channel and the reference of its record. Numbers are written with the
 * width named at the call, and a refused width throws.
 */
#pragma once
// A compiled KPD logger setup built on the storage library: triggers, record tables with groups
// and records, datastores, A2D sources naming the channels, conditions and programs. It gives
// the plain setup document (what the setup model loads) and the KPS setup file image (what the
// logger core and the processor read).
#include "brindle5/bl5_storageimage.h"
#include "brindle5/brindle5.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kpdtest
{

struct KpdChannel
{
    std::string name;
    std::uint16_t size = 2;
    // 0 means no mask; any other value also changes the default datastore size.
    std::uint8_t mask = 0;
    std::uint16_t byteOffset = 0;
    // 0: the record size, or 8 with a mask.
    std::uint16_t datastoreSize = 0;
    // Text formats: the program giving the value, its units and display format.
    std::uint16_t program = 0xFFFF;
    std::string units;
    std::string format;

    // An explicit size wins, then a mask gives 8, then the record size counts. Size 2 with mask 4
    // gives 8; with datastoreSize 4 as well it gives 4.
    std::uint16_t storeSize() const { return datastoreSize ? datastoreSize : mask ? 8 : size; }
};

// Leaves byteOffset, program, units and format at their defaults; a test that needs them sets them
// on the result.
inline KpdChannel channel(std::string name, std::uint16_t size, std::uint8_t mask = 0,
                          std::uint16_t storeSize = 0)
{
    KpdChannel made;
    made.name = std::move(name);
    made.size = size;
    made.mask = mask;
    made.datastoreSize = storeSize;
    return made;
}

struct KpdGroup
{
    // Keep this at 1 or more: a 0 would make the table's derived common multiple 0.
    std::uint32_t divisor = 1;
    std::uint32_t offset = 0;
    std::vector<KpdChannel> channels;
};

struct KpdTable
{
    std::uint16_t trigger = 0;
    // Each flag decides whether the trigger is written under that number; with both cleared the
    // table item carries no trigger.
    bool write8000 = true;
    bool write8057 = true;
    // 0: the least common multiple of the divisors, and their greatest common divisor.
    std::uint64_t clocksPerCycle = 0;
    std::uint64_t granularity = 0;
    // 0 leaves the value out of the table item.
    std::uint32_t burstLength = 0;
    std::vector<KpdGroup> groups;
};

struct KpdCondition
{
    std::uint16_t kind = 0;
    std::uint16_t trigger = 0;
    std::uint16_t groupOffset = 0;
    std::uint16_t program = 0xFFFF;
    bool enabled = true;
};

class KpdSetupBuilder
{
public:
    std::uint64_t resolution = 1000000;
    std::uint32_t pageSize = 4096;
    // 0 writes records with size, byte offset and mask; any other value writes records with a
    // program, a name and, where given, units and format.
    std::uint16_t logFormat = 0;
    // Unset leaves the value out, which differs from a wrap of 0: that one is written.
    std::optional<std::uint64_t> timeWrap;
    std::string loggerType = "vantor";
    std::string loggerName = "Sim";
    // The SHA-256 of the base-setup descriptor, when the setup names one.
    std::string descriptorHash;
    std::vector<std::uint16_t> triggers;
    std::vector<KpdTable> tables;
    std::vector<KpdCondition> conditions;
    // While this is empty no program item is made, and programTable and stackSlots have no effect.
    std::vector<std::uint8_t> code;
    std::vector<std::uint16_t> programTable;
    std::uint32_t stackSlots = 64;
    // Protocols of a CAN source, by kind (0 makes the setup invalid for the logger).
    std::vector<std::uint16_t> canProtocols;

    // The channels of all tables, in datastore order.
    std::vector<KpdChannel> channels() const
    {
        // This nesting must stay the same as in the record loop of buildSession, which counts
        // datastores in step with it. Another order would tie records to the wrong channels.
        std::vector<KpdChannel> all;
        for (const KpdTable& table : tables)
            for (const KpdGroup& group : table.groups)
                all.insert(all.end(), group.channels.begin(), group.channels.end());
        return all;
    }

    // The setup document; the caller releases the session.
    BL5_Session buildSession() const
    {
        BL5_Session session = BL5_newSession();
        // This is the reference that the caller gives back with BL5_remRefCount, as storageImage
        // does.
        BL5_addRefCount(session);
        BL5_Item root = BL5_getRoot(session);
        BL5_Item logger = append(root, 33);
        // Each char becomes one UTF-16 unit, so the type and the name must be ASCII.
        std::u16string type(loggerType.begin(), loggerType.end());
        BL5_setUtf16(logger, 2020, type.c_str());
        std::u16string name(loggerName.begin(), loggerName.end());
        BL5_setUtf16(logger, 1002, name.c_str());
        set<std::uint16_t>(logger, 8038, logFormat);
        set<std::uint64_t>(logger, 13514, resolution);
        set<std::uint32_t>(logger, 10059, pageSize);
        set<std::uint32_t>(logger, 10060, pageSize);
        set<std::uint16_t>(logger, 8042, 0);
        if (timeWrap)
            set<std::uint64_t>(logger, 13517, *timeWrap);
        if (!descriptorHash.empty())
            BL5_setUtf8(logger, 2025, descriptorHash.c_str());
        for (std::uint16_t t : triggers)
            set<std::uint16_t>(append(logger, 264), 8040, t);

        BL5_Item sources = append(logger, 100);
        BL5_Item a2d = append(sources, 161);
        const std::vector<KpdChannel> all = channels();
        // The items are kept because the records made further down refer to them by position.
        std::vector<BL5_Item> sourceChannels;
        for (std::size_t i = 0; i < all.size(); ++i)
        {
            BL5_Item channel = append(a2d, 244);
            BL5_setUtf8(channel, 1002, all[i].name.c_str());
            set<std::uint16_t>(channel, 8058, static_cast<std::uint16_t>(i));
            sourceChannels.push_back(channel);
        }
        if (!canProtocols.empty())
        {
            BL5_Item can = append(sources, 224);
            for (std::uint16_t kind : canProtocols)
                set<std::uint16_t>(append(can, 265), 8052, kind);
        }
        // Stores follow the same order as the source channels, so store n belongs to channel n.
        for (const KpdChannel& channel : all)
        {
            BL5_Item store = append(logger, 275);
            set<std::uint16_t>(store, 1044, channel.storeSize());
        }
        // Runs on across groups and tables and is not reset, to match the flat order of
        // channels().
        std::size_t datastore = 0;
        for (std::size_t t = 0; t < tables.size(); ++t)
        {
            const KpdTable& table = tables[t];
            BL5_Item item = append(logger, 267);
            if (table.write8000)
                set<std::uint16_t>(item, 8000, table.trigger);
            if (table.write8057)
                set<std::uint16_t>(item, 8057, table.trigger);
            // 1 and 0 are the neutral starts. Divisors 4 and 6 with an offset of 3 on the second
            // group give lcm 4, then 12, and gcd 4, then 2, then 1 because of the offset.
            std::uint64_t lcm = 1, gcd = 0;
            for (const KpdGroup& group : table.groups)
            {
                // Dividing before multiplying keeps the intermediate value no larger than the
                // result.
                lcm = lcm / gcdOf(lcm, group.divisor) * group.divisor;
                gcd = gcd == 0 ? group.divisor : gcdOf(gcd, group.divisor);
                if (group.offset != 0)
                    gcd = gcdOf(gcd, group.offset);
            }
            set<std::uint64_t>(item, 13526, table.clocksPerCycle ? table.clocksPerCycle : lcm);
            // A table without groups leaves gcd at 0, so 1 is written for it.
            set<std::uint64_t>(item, 13527, table.granularity ? table.granularity : gcd ? gcd : 1);
            if (table.burstLength)
                set<std::uint32_t>(item, 10064, table.burstLength);
            for (const KpdGroup& group : table.groups)
            {
                BL5_Item groupItem = append(item, 279);
                set<std::uint64_t>(groupItem, 13514, group.divisor);
                set<std::uint64_t>(groupItem, 13522, group.offset);
                for (const KpdChannel& channel : group.channels)
                {
                    BL5_Item record = append(groupItem, 103);
                    if (logFormat == 0)
                    {
                        set<std::uint16_t>(record, 8058, static_cast<std::uint16_t>(datastore));
                        set<std::uint16_t>(record, 1044, channel.size);
                        set<std::uint16_t>(record, 8005, channel.byteOffset);
                        set<std::uint32_t>(record, 10035, channel.mask);
                    }
                    else
                    {
                        set<std::uint16_t>(record, 8058, static_cast<std::uint16_t>(datastore));
                        set<std::uint16_t>(record, 8207, channel.program);
                        BL5_setUtf8(record, 1002, channel.name.c_str());
                        if (!channel.units.empty())
                            BL5_setUtf8(record, 1004, channel.units.c_str());
                        if (!channel.format.empty())
                            BL5_setUtf8(record, 1016, channel.format.c_str());
                    }
                    // The counter still stands at this record's own position here; it may move on
                    // only after the reference is made.
                    BL5_createReference(append(record, 244), 1, 1002, sourceChannels[datastore]);
                    ++datastore;
                }
            }
        }
        for (const KpdCondition& condition : conditions)
        {
            BL5_Item item = append(logger, 269);
            set<std::uint16_t>(item, 8043, condition.kind);
            set<std::uint16_t>(item, 8057, condition.trigger);
            set<std::uint16_t>(item, 1029, condition.groupOffset);
            set<std::uint16_t>(item, 8207, condition.program);
            set<std::uint8_t>(item, 1097, condition.enabled ? 1 : 0);
        }
        if (!code.empty())
        {
            BL5_Item programs = append(logger, 294);
            setData(programs, code.data(), code.size());
            set<std::uint32_t>(programs, 10077, stackSlots);
            BL5_Item table = append(programs, 293);
            std::vector<std::uint8_t> entries;
            for (std::uint16_t entry : programTable)
            {
                // Entries go in low byte first: 0x1234 becomes 0x34, 0x12.
                entries.push_back(static_cast<std::uint8_t>(entry));
                entries.push_back(static_cast<std::uint8_t>(entry >> 8));
            }
            if (!entries.empty())
                setData(table, entries.data(), entries.size());
            set<std::uint16_t>(table, 8061, 8206);
        }
        return session;
    }

    std::vector<std::uint8_t> storageImage() const
    {
        BL5_Session session = buildSession();
        BL5_Location query{};
        // The size is asked for first, so that the save below can write into a buffer allocated to
        // fit.
        std::vector<std::uint8_t> image(BL5_saveSize(session, &query));
        BL5_Location location{};
        location.kind = BL5_LOCATION_MEMORY;
        location.size = image.size();
        location.data = image.data();
        const int result = BL5_save(session, &location);
        // The session is released before the result is looked at, so a failed save gives it back
        // too.
        BL5_remRefCount(session);
        if (result != BL5_OK)
            throw std::runtime_error("setup does not save");
        return image;
    }

    // "KPSHDR 01V00", the image length, the image and its CRC-32.
    static std::vector<std::uint8_t> wrap(const std::vector<std::uint8_t>& image)
    {
        // Takes the 12 characters of the header without a terminating zero. An image of 100 bytes
        // makes a file of 12 + 4 + 100 + 4 = 120 bytes.
        std::vector<std::uint8_t> file(ryn::kps::kSetupFileHeader, ryn::kps::kSetupFileHeader + 12);
        appendU32(file, static_cast<std::uint32_t>(image.size()));
        file.insert(file.end(), image.begin(), image.end());
        // The checksum covers the image alone, not the header or the length.
        appendU32(file, ryn::kps::crc32Final(
                            ryn::kps::crc32Update(ryn::kps::crc32Initial(), image.data(), image.size())));
        return file;
    }

    std::vector<std::uint8_t> kpsImage() const { return wrap(storageImage()); }

    static void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
    {
        // Binary mode keeps newline bytes from being translated on Windows, and an existing file
        // is replaced.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    // Euclid's algorithm: 12 and 18 go through (18, 12) and (12, 6) to 6. If one argument is 0 the
    // other comes back, so only two zeros give 0.
    static std::uint64_t gcdOf(std::uint64_t a, std::uint64_t b)
    {
        while (b)
        {
            const std::uint64_t r = a % b;
            a = b;
            b = r;
        }
        return a;
    }

    // Shifting makes the order low byte first on every host: 0x01020304 is appended as 04 03 02
    // 01.
    static void appendU32(std::vector<std::uint8_t>& out, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    // A new item goes behind those of its type under the parent, so it is fetched at count - 1.
    static BL5_Item append(BL5_Item parent, std::uint16_t type)
    {
        BL5_appendItems(parent, type, 1);
        return BL5_getItem(parent, type, BL5_getItemCount(parent, type) - 1);
    }

    // The width stored is sizeof(T), which is why callers spell the type out: the one-byte mask is
    // written as std::uint32_t and takes four bytes.
    template<class T>
    static void set(BL5_Item item, std::uint16_t vid, T value)
    {
        if (BL5_setValue(item, vid, &value, sizeof value) != BL5_OK)
            throw std::runtime_error("value " + std::to_string(vid) + " does not take its width");
    }

    static void setData(BL5_Item item, const void* bytes, std::size_t size)
    {
        BL5_Location location{};
        location.kind = BL5_LOCATION_MEMORY;
        location.size = size;
        // The same location type is the target of a save in storageImage, so its pointer is not
        // const and the cast is needed.
        location.data = const_cast<void*>(bytes);
        if (BL5_insertData(item, &location, 0) != BL5_OK)
            throw std::runtime_error("data block refused");
    }
};

} // namespace kpdtest
