#pragma once
// Rebuilds the record tables of a logger item from its triggers and log groups, as one undo step.
#include "setup_item.h"
#include "setup_loggedsources.h"
#include "setup_loggroups.h"
#include "setup_recordtableplan.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ulvo
{
class HelperThreads;
}

namespace ryn::kps
{

class Class;
class IssueList;
class Schema;
class SetupFile;

class RecordTableBuilder
{
public:
    // With `keptHelpers`, the helpers of one build are kept there for the next, which spares
    // starting and ending their threads each time.
    RecordTableBuilder(SetupFile* setupFile, const Item& loggerItem, IssueList& issues,
                       std::unique_ptr<ulvo::HelperThreads>* keptHelpers = nullptr);

    // Problems become issues; a zero clock divider in a table of several clocks throws.
    void build();
    // Before the maths compile: the storage readies room for the tables meanwhile.
    static void readyRoom(const Item& loggerItem);

private:
    struct Entry
    {
        std::uint16_t trigger = 0;
        std::uint16_t datastore = 0;
        Item logGroup;
        ulvo::Rational rate;
        LoggedByteSet bytes;
        Item source;
        std::vector<Item> channels;
        // The log group's place among its siblings, read once for sorting.
        std::uint16_t groupPlace = 0;
    };

    void clean();
    static std::uint32_t entryKey(std::uint16_t trigger, std::uint16_t datastore);
    // A log group to collect, with its rate and trigger number, and where its logged items end
    // among all groups' items; a group without a rate has none.
    struct CollectedGroup
    {
        Item item;
        ulvo::Rational rate;
        std::uint16_t trigger = 0;
        std::size_t end = 0;
    };

    // What collecting reads of one of a logged item's paths; a source without a size has
    // nothing more read, nor one whose bytes none are logged.
    struct PathRead
    {
        Item source;
        std::uint16_t size = 0;
        // None where the source has no datastore yet.
        std::optional<std::uint16_t> datastore;
        LoggedByteSet bytes;
        std::vector<Item> channels;
    };
    // A logged item's path reads, made on helpers; none where it is collected in its turn.
    using LoggedRead = std::optional<std::vector<PathRead>>;

    // Answers the helpers it read on, if any, for the comparison to use again.
    std::unique_ptr<ulvo::HelperThreads> collect();
    std::unique_ptr<ulvo::HelperThreads> helpersFor(std::size_t logged);
    void keepHelpers(std::unique_ptr<ulvo::HelperThreads> helpers);
    void collectLogged(const LogGroup& group, const ulvo::Rational& rate, std::uint16_t trigger,
                       LoggedSources& sources, std::size_t at);
    static PathRead readPath(const LoggedSources& sources, std::size_t at, const ItemPath& path,
                             const LoggedSources::Recent& recent);
    // Only the datastores of sources without one are written while collecting, and they change
    // nothing the reads see: all logged items that raise no issue finding their paths are read
    // at once, on the helpers.
    static std::vector<LoggedRead> readOnHelpers(LoggedSources& sources, std::size_t count,
                                                 ulvo::HelperThreads* helpers);
    void addEntries(const LogGroup& group, const ulvo::Rational& rate, std::uint16_t trigger,
                    const Item& logged, std::vector<PathRead>& reads);
    static void merge(std::vector<Entry>& entries);
    struct Datastore
    {
        Item item;
        std::uint16_t capacity = 0;
        // Its place among the datastores: the build moves none.
        std::uint16_t index = 0;
    };
    // A record group's bytes as its records add them, written once it has them all.
    struct GroupBytes
    {
        Item group;
        std::uint32_t added = 0;
        bool any = false;
    };

    // Log groups in document order, each group's records together.
    void orderByLogGroup();
    // False when writing could raise an issue or throw, or could meet a class: then only the
    // writing itself says what happens.
    bool plan(std::vector<PlannedRecordTable>& tables);
    bool planRecords(PlannedRecordTable& table, const std::vector<Entry>& entries);
    bool planTotals(PlannedRecordTable& table) const;
    struct Placement
    {
        std::uint8_t mask = 0;
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };
    static Placement placementOf(const Entry& entry, std::uint16_t capacity);
    void keepTablesLast();
    void emit();
    void emitRecords(const Item& table, const std::vector<Entry>& entries);
    static void writeBytes(const GroupBytes& bytes);
    Item addRecordGroup(const Item& table, const Item& logGroup);
    // The record's size, which its group's bytes count.
    std::uint16_t addRecord(const Item& group, const Entry& entry);
    const Datastore& datastoreAt(std::uint16_t index);
    static void writeBareRecord(BL5_Item record, std::uint16_t datastore, std::uint8_t mask,
                                std::uint16_t offset, std::uint16_t size);
    void legacyPass();
    // An item's class resolved down from the logger's, as it stands now.
    const Class* classOf(const Item& item);
    // `plain` tells whether the new item took no class defaults.
    Item appendWithDefaults(const Item& parent, std::uint16_t type, bool* plain = nullptr);
    void appendReferringChild(const Item& parent, std::uint16_t type, const Item& target);
    void appendReferringToPlain(const Item& parent, std::uint16_t type, const Item& target);
    bool isEventBased(const Item& group);
    void finalise(const Item& table, int position);

    SetupFile* m_setupFile;
    Item m_logger;
    IssueList& m_issues;
    std::unique_ptr<ulvo::HelperThreads>* m_keptHelpers;
    const std::uint32_t m_recordGroupLimit = 65535;
    const std::uint32_t m_recordLimit = 65535;
    std::uint32_t m_records = 0;
    std::uint32_t m_recordGroups = 0;
    bool m_legacy = false;
    bool m_classesKnown = false;
    const Schema* m_schema = nullptr;
    const Class* m_loggerClass = nullptr;
    Item m_eventGroup;
    bool m_eventBased = false;
    std::map<std::uint32_t, std::vector<Entry>> m_entries;
    // The build adds no datastore and changes no size of one.
    std::map<std::uint16_t, Datastore> m_datastores;
};

// One row per channel item of a logger item, in tree order.
class ChannelNamesModel
{
public:
    explicit ChannelNamesModel(const Item& loggerItem);

    std::size_t rowCount() const { return m_rows.size(); }
    const Item& item(std::size_t row) const { return m_rows.at(row); }

private:
    std::vector<Item> m_rows;
};

} // namespace ryn::kps
