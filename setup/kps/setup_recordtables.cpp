/*
 * Builds the record tables below a logger from its log groups, settling which bytes of which
 * datastore are recorded for which trigger. build() gathers the sources of the logged items as
 * entries in m_entries, keyed by trigger and datastore, joins entries that share bytes and sorts
 * them by log group. It then plans the tables as data: if the logger already holds them they are
 * kept, otherwise they are deleted, written anew and given their totals by finalise. Old logger
 * forms take the shorter legacyPass instead. Reading and comparing may run on helper threads,
 * while entries and items are added on the calling thread.
 */
#include "setup_recordtables.h"

#include "setup_class.h"
#include "setup_issuelist.h"
#include "setup_kpsids.h"
#include "setup_loggedsources.h"
#include "setup_schema.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"
#include "setup_uniqueid.h"
#include "setup_valuereads.h"

#include "ulvo_brindleitem.h"
#include "ulvo_helperthreads.h"
#include "ulvo_intmath.h"
#include "ulvo_narrowcast.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace ryn::kps
{

namespace
{

// setup_recordtableplan.cpp has its own copies of the ids that end up in a record table. The two
// sets must agree, or the comparison there fails and unchanged tables are rebuilt on each run.
constexpr std::uint16_t kRtTidRecordTable = 267;
constexpr std::uint16_t kRtTidRecordGroup = 279;
constexpr std::uint16_t kRtTidRecord = 103;
constexpr std::uint16_t kRtTidLoggedItem = 100;
constexpr std::uint16_t kRtTidRecordChannel = 244;
constexpr std::uint16_t kRtVidTriggerNumber = 8057;
constexpr std::uint16_t kRtVidFormGeneration = 8038;
constexpr std::uint16_t kRtVidDivider = 13514;
constexpr std::uint16_t kRtVidClockOffset = 13522;
// Used for three things: the size of a source, the capacity of a datastore and the number of bytes
// a record takes.
constexpr std::uint16_t kRtVidSize = 1044;
constexpr std::uint16_t kRtVidDatastore = 8058;
constexpr std::uint16_t kRtVidByteMask = 10035;
constexpr std::uint16_t kRtVidOffset = 8005;
// On a record group this is the plain sum of its records' sizes; on the table it is the sum over a
// whole cycle, where a group counts once for each time it is due.
constexpr std::uint16_t kRtVidBytes = 1065;
constexpr std::uint16_t kRtVidClocksPerCycle = 13526;
constexpr std::uint16_t kRtVidGranularity = 13527;
constexpr std::uint16_t kRtVidTriggerCopy = 10064;
constexpr std::uint16_t kRtVidGroupIndex = 8059;
constexpr std::uint16_t kRtVidProgramIndex = 8207;
constexpr std::uint16_t kRtVidUnitText = 1004;
constexpr std::uint16_t kRtVidByteOrder = 6055;

ulvo::String rtNameOf(const Item& item)
{
    return ulvo::fromUtf8(item.name().c_str());
}

// Generations 1 and 2 are the old form. A logger without the value reads as 0 and so takes the
// current way.
bool isLegacyForm(const Item& logger)
{
    const auto form = logger.valueOr<std::uint16_t>(kRtVidFormGeneration, 0);
    return form == 1 || form == 2;
}

// Descending by rate.
bool isFaster(const ulvo::Rational& a, const ulvo::Rational& b)
{
    // Compares over a common denominator. For 1/2 against 1/3 it is 6, and 1*2 - 1*3 = -1, so 1/2
    // is the faster. Neither denominator may be zero; collect() keeps such rates out of the
    // entries.
    if (a.denominator() == b.denominator())
        return a.numerator() > b.numerator();
    const std::int64_t common = ulvo::leastCommonMultiple(a.denominator(), b.denominator());
    return b.numerator() * (common / b.denominator()) - a.numerator() * (common / a.denominator()) < 0;
}

// Looks through the children one by one, so filling a parent this way costs more with each child.
// The paths for new items without class defaults avoid it.
bool hasChildReferring(const Item& parent, std::uint16_t type, const Item& target)
{
    for (int i = 0; i < parent.childCount(type); ++i)
        if (parent.child(type, i).reference(1) == target)
            return true;
    return false;
}

// A byte set's first and last byte.
using ByteSpan = std::pair<std::uint32_t, std::uint32_t>;

// The first span from `from` on that meets the span at `base`, else the end: eight at a time
// without a branch each, as most spans meet none of the others.
std::size_t nextMeeting(const std::vector<ByteSpan>& spans, std::size_t base, std::size_t from)
{
    // Two spans meet when each begins no later than the other ends: 4-7 meets 6-9 but not 8-11. An
    // empty entry's span of UINT32_MAX to 0 fails this test, so merged entries drop out of the
    // search.
    const std::uint32_t first = spans[base].first;
    const std::uint32_t last = spans[base].second;
    const auto meets = [&spans, first, last](std::size_t i)
    { return spans[i].first <= last && first <= spans[i].second; };
    std::size_t at = from;
    for (; at + 8 <= spans.size(); at += 8)
    {
        bool any = false;
        for (std::size_t k = 0; k < 8; ++k)
            any |= meets(at + k);
        if (any)
            break;
    }
    // Finds the exact place within the block that had a hit, and also goes through the last few
    // spans that fill no block of eight.
    for (; at < spans.size(); ++at)
        if (meets(at))
            return at;
    return spans.size();
}

// Thousands of logged items: one storage call for all of a group's.
std::vector<Item> rtChildrenOf(const Item& parent, std::uint16_t type)
{
    if (!parent.isAttached())
        return {};
    // The first call only asks for the number and the second fills the list, so nothing may add or
    // remove children of this type between the two.
    std::vector<BL5_Item> handles(static_cast<std::size_t>(BL5_getItems(parent.handle(), type, nullptr, 0)));
    BL5_getItems(parent.handle(), type, handles.data(), static_cast<int>(handles.size()));
    return {handles.begin(), handles.end()};
}

} // namespace

// The form of the logger is read once, here; a change of its generation value afterwards does not
// alter what this builder does. keptHelpers may be null; if it is given, the slot it points to has
// to stay valid for each build().
RecordTableBuilder::RecordTableBuilder(SetupFile* setupFile, const Item& loggerItem, IssueList& issues,
                                       std::unique_ptr<ulvo::HelperThreads>* keptHelpers)
    : m_setupFile(setupFile), m_logger(loggerItem), m_issues(issues), m_keptHelpers(keptHelpers),
      m_legacy(isLegacyForm(loggerItem))
{
}

// May be called repeatedly, as everything one run gathers is reset at its start. The undo scope is
// closed on the two ways out that succeed; an exception leaves without closing it.
void RecordTableBuilder::build()
{
    SetupUndoScope scope(m_setupFile, ulvo::translate("Build Record Table"));
    m_records = 0;
    m_recordGroups = 0;
    m_entries.clear();
    m_datastores.clear();
    // The class, the datastores and the event group are remembered for one run only, since the
    // setup may change between runs.
    m_classesKnown = false;
    m_eventGroup = Item();
    if (m_legacy)
    {
        clean();
        legacyPass();
    }
    else
    {
        std::unique_ptr<ulvo::HelperThreads> helpers = collect();
        // Merging comes first, as it needs the entries by rate. Sorting by log group then undoes
        // that order for the sake of the record groups.
        for (auto& [key, entries] : m_entries)
            merge(entries);
        orderByLogGroup();
        // Preparing an unchanged setup again keeps its tables: no item is deleted and made anew.
        if (std::vector<PlannedRecordTable> tables;
            plan(tables) && holdsRecordTables(m_logger, tables, helpers.get()))
        {
            // The items themselves stay as they are, so finalise is not needed: the plan's totals
            // were part of the comparison.
            keepTablesLast();
            keepHelpers(std::move(helpers));
            scope.close();
            return;
        }
        keepHelpers(std::move(helpers));
        // The entries refer to log groups, sources and channels, not to record tables, so they
        // remain usable after the old tables are gone.
        clean();
        emit();
    }
    // The totals depend on all groups of a table, and several datastores can add groups to the
    // same one, so they are worked out after the last record is written.
    const std::vector<Item> tables = rtChildrenOf(m_logger, kRtTidRecordTable);
    for (std::size_t i = 0; i < tables.size(); ++i)
        finalise(tables[i], static_cast<int>(i));
    scope.close();
}

void RecordTableBuilder::readyRoom(const Item& loggerItem)
{
    std::size_t logged = 0;
    // Disabled log groups are counted as well; the figure only sizes the room made ready and
    // decides nothing about what is built.
    for (const Item& group : rtChildrenOf(loggerItem, TID_LOG_GROUP))
        logged += static_cast<std::size_t>(group.childCount(kRtTidLoggedItem));
    // Each becomes a record with a child for its source and one for its channel, each child with
    // the item of its reference.
    constexpr std::size_t kItemsPerLogged = 5;
    // The estimate is limited before the cast, as the storage takes an int. 1000 logged items ask
    // for room for 5000 items.
    BL5_readyRoom(BL5_getItemSession(loggerItem.handle()),
                  static_cast<int>(std::min<std::size_t>(logged * kItemsPerLogged, INT_MAX)));
}

// Opens a scope of its own within that of build(). It removes the record tables whole, with the
// groups and records below them.
void RecordTableBuilder::clean()
{
    SetupUndoScope scope(m_setupFile, ulvo::translate("Clean Logger Setup"));
    BL5_deleteItems(m_logger.handle(), kRtTidRecordTable);
    scope.close();
}

// Nothing the build writes is read by the logger's class, so it is looked up once; the levels
// below are resolved again each time, from their parents, as a search from the root would.
const Class* RecordTableBuilder::classOf(const Item& item)
{
    if (!m_classesKnown)
    {
        m_schema = m_logger.compiledSchema();
        m_loggerClass = m_logger.schemaClass();
        m_classesKnown = true;
    }
    if (item == m_logger)
        return m_loggerClass;
    // The build names no classes, so nothing it made below a logger without a class has one.
    if (!m_loggerClass)
        return nullptr;
    // Asked of attached items only, whose parents are attached too.
    const BL5_Item parent = BL5_getParent(item.handle());
    // An item at the top has no parent class to start from and is looked up by itself.
    if (!parent)
        return item.schemaClass();
    // Climbs until it meets the logger: a record asks for its group, the group for its table and
    // the table for the logger, whose class is already known.
    const Class* parentClass = classOf(Item(parent));
    return m_schema ? m_schema->classOf(item, parentClass) : nullptr;
}

// Appends a child and gives it the defaults of its class, if it has one. The caller can learn
// through plain whether any class was involved, and so whether the child may hold more than was
// just written.
Item RecordTableBuilder::appendWithDefaults(const Item& parent, std::uint16_t type, bool* plain)
{
    const Item added(Brindle5::Item::appendItem(parent.handle(), type));
    // A new item has no children to take defaults of their own.
    const Class* addedClass = added.isAttached() ? classOf(added) : nullptr;
    if (addedClass)
        applyClassDefaults(added, addedClass);
    // An item that could not be attached also counts as plain, so callers still have to check for
    // attachment.
    if (plain)
        *plain = !addedClass;
    return added;
}

// Adds nothing when a child of this type already refers to the target, which can happen where
// class defaults brought children along.
void RecordTableBuilder::appendReferringChild(const Item& parent, std::uint16_t type, const Item& target)
{
    if (!hasChildReferring(parent, type, target))
        appendWithDefaults(parent, type).setReference(1, target);
}

// A new item without class defaults has no children and no references yet: its children need
// neither a search for one referring to the same target nor a look at their own reference.
void RecordTableBuilder::appendReferringToPlain(const Item& parent, std::uint16_t type, const Item& target)
{
    bool plain = false;
    const Item child = appendWithDefaults(parent, type, &plain);
    // Class defaults may already have given the child a reference, so it takes the general way of
    // setting one.
    if (!plain)
        child.setReference(1, target);
    else if (child.isAttached() && target.isAttached())
        createReferenceById(child, 1, target);
}

// Asked for each record; nothing the records change decides it.
bool RecordTableBuilder::isEventBased(const Item& group)
{
    // Remembering a single group is enough, because the records of one group are added one after
    // another.
    if (!(m_eventGroup == group))
    {
        m_eventBased = RecordGroup(group).isEventBased();
        m_eventGroup = group;
    }
    return m_eventBased;
}

// Trigger 2 and datastore 5 give 2 * 65536 + 5 = 131077. Shifting right by 16 gives the trigger
// back, which plan() and emit() rely on. The unsigned factor lets even the largest pair fit in 32
// bits.
std::uint32_t RecordTableBuilder::entryKey(std::uint16_t trigger, std::uint16_t datastore)
{
    return std::uint32_t(trigger) * 65536u + datastore;
}

// Thousands of logged items: their targets and paths are read on a few helpers too, started
// while the groups are read. Without threads to spare, the caller reads them all.
std::unique_ptr<ulvo::HelperThreads> RecordTableBuilder::helpersFor(std::size_t logged)
{
    constexpr std::size_t kRtHelperItems = 2048;
    constexpr std::size_t kRtHelpers = 3;
    // hardware_concurrency() may return 0 when the number is unknown; raising it to 2 first keeps
    // the subtraction from wrapping. Four hardware threads leave 2 to spare and so 2 helpers,
    // eight leave 6 and so the full 3.
    const std::size_t spare = std::max(2u, std::thread::hardware_concurrency()) - 2;
    if (logged < kRtHelperItems || spare == 0)
        return nullptr;
    // Takes the helpers out of the caller's slot. keepHelpers puts them back; if the build throws
    // before that, they end with it and a later build starts new ones.
    if (m_keptHelpers && *m_keptHelpers)
        return std::move(*m_keptHelpers);
    try
    {
        return std::make_unique<ulvo::HelperThreads>(std::min(kRtHelpers, spare));
    }
    catch (const std::system_error&)
    {
        return nullptr;
    }
}

// A small build that asked for no helpers passes null here, and must not throw away those kept
// from a larger one.
void RecordTableBuilder::keepHelpers(std::unique_ptr<ulvo::HelperThreads> helpers)
{
    if (m_keptHelpers && helpers)
        *m_keptHelpers = std::move(helpers);
}

// Works in two passes: the first lists the groups and their logged items, the second turns the
// items into entries in that same order. The helpers are returned because build() uses them again
// to compare the tables.
std::unique_ptr<ulvo::HelperThreads> RecordTableBuilder::collect()
{
    const std::vector<Item> groups = rtChildrenOf(m_logger, TID_LOG_GROUP);
    std::size_t logged = 0;
    for (const Item& item : groups)
        logged += static_cast<std::size_t>(item.childCount(kRtTidLoggedItem));
    std::unique_ptr<ulvo::HelperThreads> helpers = helpersFor(logged);
    // Nothing collecting writes changes which groups are collected, their rates or their items:
    // those are read first, so that every logged item's sources are looked for at once.
    std::vector<CollectedGroup> collected;
    std::vector<Item> items;
    for (const Item& item : groups)
    {
        const LogGroup group(item);
        if (!group.isEnabled() || item.childCount(kRtTidLoggedItem) == 0)
            continue;
        const ulvo::Rational rate = group.rate();
        // Its rate cannot be ordered against the others.
        if (rate.denominator() == 0)
        {
            // The group is kept with no items of its own, so that its issue is raised in the
            // second pass, in its turn among the other groups.
            collected.push_back({item, rate, 0, items.size()});
            continue;
        }
        const std::vector<Item> children = rtChildrenOf(item, kRtTidLoggedItem);
        items.insert(items.end(), children.begin(), children.end());
        // The last field is where the group's items end in the common list; they begin where the
        // group before ended. Groups of 3 items, an unusable rate and 2 items get the ends 3, 3
        // and 5.
        collected.push_back({item, rate, item.valueOr<std::uint16_t>(kRtVidTriggerNumber, 0), items.size()});
    }
    // Has to be taken before the list is moved into the sources on the next line.
    const std::size_t count = items.size();
    LoggedSources sources(m_logger, std::move(items), helpers.get());
    std::vector<LoggedRead> reads = readOnHelpers(sources, count, helpers.get());
    std::size_t at = 0;
    for (const CollectedGroup& group : collected)
    {
        if (group.rate.denominator() == 0)
            m_issues.add(
                Issue(ulvo::translate("Log group '%0' has no clock rate").arg(itemDisplayName(group.item)),
                      group.item));
        // Goes on from group to group without a reset. An item the helpers have not read, or all
        // of them when there are no helpers, is read here in its place, so the order of entries
        // does not depend on the threads.
        for (; at < group.end; ++at)
            if (at < reads.size() && reads[at])
                addEntries(LogGroup(group.item), group.rate, group.trigger, sources.logged(at), *reads[at]);
            else
                collectLogged(LogGroup(group.item), group.rate, group.trigger, sources, at);
    }
    return helpers;
}

// The one-by-one way for a single logged item. Unlike the helpers' quiet search, it hands over the
// issue list, so what goes wrong while looking for paths can be reported.
void RecordTableBuilder::collectLogged(const LogGroup& group, const ulvo::Rational& rate,
                                       std::uint16_t trigger, LoggedSources& sources, std::size_t at)
{
    const std::vector<ItemPath> paths = sources.pathsOf(at, &m_issues);
    std::vector<PathRead> reads;
    reads.reserve(paths.size());
    for (const ItemPath& path : paths)
        reads.push_back(readPath(sources, at, path, sources.recent()));
    addEntries(group, rate, trigger, sources.logged(at), reads);
}

// Reads what one path to a source contributes, without writing to the setup or raising issues, as
// it also runs on helpers. The path must not be empty, since its last item is the source. A result
// without a size or without bytes is returned early and is reported by addEntries.
RecordTableBuilder::PathRead RecordTableBuilder::readPath(const LoggedSources& sources, std::size_t at,
                                                          const ItemPath& path,
                                                          const LoggedSources::Recent& recent)
{
    PathRead read;
    read.source = path.back();
    // Of these, a datastore's allocation writes only the index, and only where there is none.
    const ValueReads<4> values(read.source, {kRtVidSize, VID_DATASTORE_INDEX, kRtVidOffset, kRtVidByteOrder});
    // A size stored on the source wins; it is worked out only where none can be read.
    if (!values.read(0, read.size))
        read.size = sourceSize(read.source);
    if (read.size == 0)
        return read;
    // Left unset where the source has no index yet: allocating one writes to the setup, which
    // addEntries does on the calling thread.
    if (std::uint16_t datastore = 0; values.read(1, datastore))
        read.datastore = datastore;
    read.bytes = sources.bytesOf(at, path, read.size, values.valueOr<std::uint16_t>(2, 0),
                                 values.valueOr<std::uint8_t>(3, 1));
    if (!read.bytes.any())
        return read;
    // The channels are the items along the path that carry a format, each once and in path order.
    // The source itself can be among them.
    for (const Item& item : path)
        if (sources.carriesFormat(at, item, recent) &&
            std::find(read.channels.begin(), read.channels.end(), item) == read.channels.end())
            read.channels.push_back(item);
    return read;
}

// Gives an empty list if nothing can be read off the calling thread. Otherwise there is one place
// for each logged item, and a place left unset tells collect() to read that item itself.
std::vector<RecordTableBuilder::LoggedRead>
RecordTableBuilder::readOnHelpers(LoggedSources& sources, std::size_t count, ulvo::HelperThreads* helpers)
{
    constexpr std::size_t kRtLoggedPerTask = 256;
    if (!helpers || !sources.readsAnywhere())
        return {};
    std::vector<LoggedRead> reads(count);
    // Rounds up so that the last, shorter task is not lost: 600 items make (600 + 255) / 256 = 3
    // tasks, for 0-255, 256-511 and 512-599. Each task writes only its own places in reads, so no
    // lock is needed.
    helpers->run((count + kRtLoggedPerTask - 1) / kRtLoggedPerTask,
                 [&sources, &reads, count](std::size_t task)
                 {
                     // One for each task, as it is changed by the search and cannot be shared
                     // between threads.
                     LoggedSources::Recent recent;
                     const std::size_t end = std::min(count, (task + 1) * kRtLoggedPerTask);
                     try
                     {
                         for (std::size_t at = task * kRtLoggedPerTask; at < end; ++at)
                             if (std::optional<std::vector<ItemPath>> paths =
                                     sources.quietPathsOf(at, recent))
                             {
                                 std::vector<PathRead> read;
                                 read.reserve(paths->size());
                                 for (const ItemPath& path : *paths)
                                     read.push_back(readPath(sources, at, path, recent));
                                 // Stored only when all paths of the item are read, so an
                                 // exception halfway leaves the place unset and not half filled.
                                 reads[at] = std::move(read);
                             }
                     }
                     catch (...)
                     {
                         // The rest are collected in their turn, which meets the failure where
                         // collecting one by one would.
                     }
                 });
    return reads;
}

// Turns what was read for one logged item into entries. A source that cannot be logged raises an
// issue and is passed over, while the others of the same item still go in.
void RecordTableBuilder::addEntries(const LogGroup& group, const ulvo::Rational& rate, std::uint16_t trigger,
                                    const Item& logged, std::vector<PathRead>& reads)
{
    if (reads.empty())
    {
        m_issues.add(Issue(
            ulvo::translate("Could not find any sources for logged item '%0'").arg(itemDisplayName(logged)),
            logged));
        return;
    }
    // The byte sets and channel lists are moved out of reads, so the list cannot be used again
    // afterwards.
    for (PathRead& read : reads)
    {
        if (read.size == 0)
        {
            m_issues.add(Issue(ulvo::translate("'%0' does not have a known source size and can't be logged")
                                   .arg(rtNameOf(read.source)),
                               logged));
            continue;
        }
        // The size was checked first because it is needed here: a source without a datastore gets
        // one for that many bytes.
        const std::uint16_t datastore =
            read.datastore ? *read.datastore : datastoreIndexOf(read.source, read.size);
        if (!read.bytes.any())
        {
            m_issues.add(
                Issue(ulvo::translate("'%0': could not calculate which bytes of the datastore are logged")
                          .arg(rtNameOf(read.source)),
                      logged));
            continue;
        }
        // Straight into their trigger and datastore's list, in the order they come: a list of all
        // first would be fresh memory as large again.
        m_entries[entryKey(trigger, datastore)].push_back({trigger, datastore, group.item(), rate,
                                                           std::move(read.bytes), read.source,
                                                           std::move(read.channels)});
    }
}

// Joins the entries of one trigger and datastore that share bytes, so that no byte is recorded
// twice. The fastest entry takes in the slower ones and keeps its own rate, log group and source:
// bytes 0-3 at rate 100 and bytes 2-5 at rate 10 become bytes 0-5 at rate 100. Afterwards no two
// entries in the list have a byte in common.
void RecordTableBuilder::merge(std::vector<Entry>& entries)
{
    // The entries of one datastore mostly come from one log group, already in order.
    const auto faster = [](const Entry& a, const Entry& b) { return isFaster(a.rate, b.rate); };
    // The order has to be stable: of two entries with the same rate, the one collected first takes
    // in the other.
    if (!std::is_sorted(entries.begin(), entries.end(), faster))
        std::stable_sort(entries.begin(), entries.end(), faster);
    // Each set's first and last byte: sets whose spans miss each other cannot share a byte, which
    // spares most of the word-by-word tests of many small fields. An empty set spans nothing.
    std::vector<ByteSpan> spans(entries.size());
    const auto spanOf = [](const LoggedByteSet& bytes)
    { return bytes.any() ? std::pair(bytes.first(), bytes.last()) : std::pair(UINT32_MAX, 0u); };
    for (std::size_t i = 0; i < entries.size(); ++i)
        spans[i] = spanOf(entries[i].bytes);
    for (std::size_t base = 0; base < entries.size();)
    {
        bool merged = false;
        Entry& into = entries[base];
        for (std::size_t i = nextMeeting(spans, base, base + 1); i < entries.size();
             i = nextMeeting(spans, base, i + 1))
        {
            Entry& other = entries[i];
            // Meeting spans are only a hint. Bytes 0 and 4 against byte 2 overlap as spans but
            // share nothing.
            if (!into.bytes.intersects(other.bytes))
                continue;
            into.bytes.unite(other.bytes);
            other.bytes.clear();
            // Both spans must follow at once, as the search continues with them: the base may now
            // reach further, and the emptied entry must not be met again.
            spans[base] = spanOf(into.bytes);
            spans[i] = spanOf(other.bytes);
            for (const Item& channel : other.channels)
                if (std::find(into.channels.begin(), into.channels.end(), channel) == into.channels.end())
                    into.channels.push_back(channel);
            merged = true;
        }
        // After a merge the same base is tried again, since its wider set may now touch an entry
        // passed over before. With bytes 0-1, 3-4 and 1-3, the first round joins the third entry
        // and only the second round reaches the 3-4 entry.
        if (!merged)
            ++base;
    }
    // Removes the entries emptied by merging; erasing them during the search would shift the
    // entries and spans still in use.
    std::erase_if(entries, [](const Entry& e) { return !e.bytes.any(); });
}

// Brings the entries of one log group together. Both planRecords and emitRecords start a new
// record group whenever the log group changes, so the order A, B, A would give three groups where
// A, A, B gives two.
void RecordTableBuilder::orderByLogGroup()
{
    for (auto& [key, entries] : m_entries)
    {
        // Neighbours mostly come from one log group, and one datastore's mostly from one alone.
        const Entry* previous = nullptr;
        for (Entry& entry : entries)
        {
            entry.groupPlace = previous && previous->logGroup == entry.logGroup
                                   ? previous->groupPlace
                                   : entry.logGroup.indexInType();
            previous = &entry;
        }
        const auto earlier = [](const Entry& a, const Entry& b) { return a.groupPlace < b.groupPlace; };
        // Stable, so the entries of one log group keep the order that merging left them in.
        if (!std::is_sorted(entries.begin(), entries.end(), earlier))
            std::stable_sort(entries.begin(), entries.end(), earlier);
    }
}

// Works out what the build would write without writing any tables. False is not an error: it means
// the plan cannot stand in for the build, which then has to run, and tables may be partly filled
// by then.
bool RecordTableBuilder::plan(std::vector<PlannedRecordTable>& tables)
{
    // Class defaults could add values and children the plan knows nothing of.
    if (classOf(m_logger))
        return false;
    for (const auto& [key, entries] : m_entries)
    {
        // The table of a trigger is found by the low byte of its number.
        const auto trigger = static_cast<std::uint16_t>((key >> 16) & 0xFF);
        // Tables are listed in the order their triggers first come up, and several datastores of
        // one trigger share a table.
        auto table = std::find_if(tables.begin(), tables.end(),
                                  [trigger](const PlannedRecordTable& t) { return t.trigger == trigger; });
        if (table == tables.end())
        {
            // For event based groups addRecord also writes a group index on the datastore, which
            // comparing the tables would not show, so such triggers take the full build.
            const Item at = triggerByNumber(m_logger, trigger);
            if (!at.isAttached() || isEventTrigger(at))
                return false;
            table = tables.insert(tables.end(), PlannedRecordTable{trigger, {}, 1, 0, 0, {}});
            if (std::uint32_t copy = 0; Item::readValue(at.handle(), kRtVidTriggerCopy, copy))
                table->triggerCopy = copy;
        }
        if (!planRecords(*table, entries))
            return false;
    }
    std::size_t groups = 0;
    std::size_t records = 0;
    for (PlannedRecordTable& table : tables)
    {
        if (!planTotals(table))
            return false;
        groups += table.groups.size();
        for (const PlannedRecordGroup& group : table.groups)
            records += group.records.size();
    }
    // The issue about a limit is raised while records are added, so a plan near a limit is
    // refused. With a limit of 10, addRecord reports the tenth record and the plan accepts at most
    // 8.
    return groups + 1 < m_recordGroupLimit && records + 1 < m_recordLimit;
}

bool RecordTableBuilder::planRecords(PlannedRecordTable& table, const std::vector<Entry>& entries)
{
    const Item* previous = nullptr;
    for (const Entry& entry : entries)
    {
        // Starts a group by the same rule as emitRecords, and with the same default of 0 for
        // missing clocks as addRecordGroup; the two sides have to match for the comparison to
        // hold.
        if (!previous || !(*previous == entry.logGroup))
            table.groups.push_back({entry.logGroup.valueOr<std::int64_t>(kRtVidDivider, 0),
                                    entry.logGroup.valueOr<std::int64_t>(kRtVidClockOffset, 0),
                                    0,
                                    {}});
        previous = &entry.logGroup;
        const auto& [datastore, capacity, index] = datastoreAt(entry.datastore);
        const Placement placement = placementOf(entry, capacity);
        // Sources and channels are attached when collected and nothing since detaches one; the
        // comparison would not hold one that is not, as its id is read only from an attached item.
        if (!datastore.isAttached() || placement.offset > 0xFFFF || placement.size == 0 ||
            placement.size > 0xFFFF)
            return false;
        PlannedRecordGroup& group = table.groups.back();
        // The channels are only referred to, not copied, so m_entries must stay unchanged for as
        // long as the plan is in use.
        group.records.push_back({index, placement.mask, static_cast<std::uint16_t>(placement.size),
                                 static_cast<std::uint16_t>(placement.offset), entry.source, entry.channels});
        // Adds up to the same figure that emitRecords gathers from addRecord and writeBytes
        // stores.
        group.bytes += placement.size;
    }
    return true;
}

// The figures the finishing pass writes, from what the groups hold.
bool RecordTableBuilder::planTotals(PlannedRecordTable& table) const
{
    // Has to come to the same figures as finalise. 0 means that no value has been taken yet, so
    // the first one is used as it is.
    const auto take = [&table](std::int64_t value)
    {
        table.granularity =
            table.granularity == 0 ? value : ulvo::greatestCommonDivisor(table.granularity, value);
    };
    try
    {
        for (const PlannedRecordGroup& group : table.groups)
        {
            // A zero divider in a table of several clocks stops the build.
            if (group.divider == 0)
                return false;
            // Dividers 4 and 6 give a cycle of 12 clocks. Their greatest common divisor 2 becomes
            // the granularity, and a clock offset of 3 would bring it down to 1.
            table.clocksPerCycle = ulvo::leastCommonMultiple(table.clocksPerCycle, group.divider);
            take(group.divider);
            if (group.clockOffset != 0)
                take(group.clockOffset);
        }
    }
    catch (const std::exception&)
    {
        // Negative or overflowing clocks: the finishing pass throws them after writing.
        return false;
    }
    for (const PlannedRecordGroup& group : table.groups)
    {
        // How often the group is due in one cycle: a divider of 4 in a cycle of 12 gives 3. A
        // count beyond 32 bits is left to the build, where finalise narrows it.
        const std::int64_t cycles = table.clocksPerCycle / group.divider;
        if (table.clocksPerCycle != 1 && cycles > std::int64_t(UINT32_MAX))
            return false;
        table.bytes +=
            table.clocksPerCycle == 1 ? group.bytes : group.bytes * static_cast<std::uint32_t>(cycles);
    }
    return true;
}

// Chooses between the two ways a record can name its bytes: a mask with a base offset, or a plain
// range. The entry must hold at least one byte, which merge() ensures. The mask's size is its
// number of set bits, so 0b1010 takes 2 bytes.
RecordTableBuilder::Placement RecordTableBuilder::placementOf(const Entry& entry, std::uint16_t capacity)
{
    const LoggedByteSet::Compact compact = entry.bytes.compactMask();
    // No mask fits, so the range runs from the first to the last byte, with any gaps in between:
    // bytes 4 to 19 give offset 4 and size 16.
    if (!compact.ok)
        return {0, entry.bytes.first(), entry.bytes.last() - entry.bytes.first() + 1};
    Placement placement{compact.mask, compact.base,
                        static_cast<std::uint32_t>(__builtin_popcount(compact.mask))};
    // A mask over the whole datastore says nothing more than its size. With a capacity of 4, (1 <<
    // 4) - 1 = 15, so a mask of 15 becomes 0 and the size stays 4. Testing the capacity first also
    // keeps the shift within range.
    if (capacity <= 8 && compact.base == 0 && compact.mask == (1u << capacity) - 1)
        placement.mask = 0;
    return placement;
}

// Made anew, the tables would follow every other type of the logger's children.
void RecordTableBuilder::keepTablesLast()
{
    const BL5_Item logger = m_logger.handle();
    const int types = BL5_getTypeList(logger, nullptr, 0);
    // Moves them only if another type comes last, so that running again on an unchanged setup does
    // not shift anything.
    if (types != 0 && BL5_getTypeListItem(logger, types - 1) != kRtTidRecordTable)
        BL5_moveGroupIndex(BL5_getGroup(logger, kRtTidRecordTable), -1);
}

// Each list covers one trigger and one datastore, so a log group that records from two datastores
// gets a record group for each.
void RecordTableBuilder::emit()
{
    for (auto& [key, entries] : m_entries)
        emitRecords(recordTableOfTrigger(m_logger, static_cast<std::uint16_t>(key >> 16)), entries);
}

// Writes the entries of one list as record groups and records. A group's byte total is summed up
// in memory and stored once when the group is done, not after each record.
void RecordTableBuilder::emitRecords(const Item& table, const std::vector<Entry>& entries)
{
    GroupBytes bytes;
    const Item* previous = nullptr;
    // Each record waits on its channel's memory, which lies apart from the others' (sources are
    // few and shared): those of the records a few places on are fetched meanwhile, with the room
    // of the id a channel may take.
    std::vector<BL5_Item> channels;
    channels.reserve(entries.size());
    // One handle for each entry, in the same order, so that an entry's position also finds its
    // handle in the prefetch below.
    for (const Entry& entry : entries)
        channels.push_back(entry.channels.empty() ? entry.source.handle() : entry.channels.front().handle());
    const int count = static_cast<int>(channels.size());
    try
    {
        for (const Entry& entry : entries)
        {
            BL5_prefetchAheadForAdding(channels.data(), count, static_cast<int>(&entry - entries.data()));
            if (!previous || !(*previous == entry.logGroup))
            {
                // Stores the total of the group just finished. Before the first group there is
                // nothing to store, as writeBytes skips a total without records.
                writeBytes(bytes);
                bytes = GroupBytes{addRecordGroup(table, entry.logGroup)};
            }
            previous = &entry.logGroup;
            if (bytes.group.isAttached())
            {
                bytes.added += addRecord(bytes.group, entry);
                bytes.any = true;
            }
        }
    }
    catch (...)
    {
        // The records added so far count, as they would have one by one.
        writeBytes(bytes);
        throw;
    }
    // The loop stores a total only when the next group begins, which leaves the last one to be
    // stored here.
    writeBytes(bytes);
}

// Adds to a total already on the group, such as one from class defaults, instead of replacing it.
void RecordTableBuilder::writeBytes(const GroupBytes& bytes)
{
    if (bytes.any)
        bytes.group.setInt32(kRtVidBytes, bytes.group.valueOr<std::uint32_t>(kRtVidBytes, 0) + bytes.added);
}

const RecordTableBuilder::Datastore& RecordTableBuilder::datastoreAt(std::uint16_t index)
{
    // Looks each datastore up once per build. It is first asked for after collect(), when sources
    // without a datastore have been given theirs.
    const auto [at, added] = m_datastores.try_emplace(index);
    if (added)
    {
        at->second.item = m_logger.child(TID_DATASTORE, index);
        at->second.capacity = at->second.item.valueOr<std::uint16_t>(kRtVidSize, 0);
        at->second.index = at->second.item.indexInType();
    }
    return at->second;
}

// The values RecordGroup::fillRecord writes, in its order, on a record that holds none.
void RecordTableBuilder::writeBareRecord(BL5_Item record, std::uint16_t datastore, std::uint8_t mask,
                                         std::uint16_t offset, std::uint16_t size)
{
    // The order and the widths, with the mask as 32 bits, are also those of the image in
    // setup_recordtableplan.cpp. A change on one side only would make unchanged tables look
    // different and be rebuilt each time.
    BL5_setValue(record, kRtVidDatastore, &datastore, sizeof datastore);
    if (mask != 0)
    {
        const std::int32_t stored = mask;
        BL5_setValue(record, kRtVidByteMask, &stored, sizeof stored);
        // With a mask the size counts the chosen bytes and replaces the size passed in: 0b101
        // gives 2.
        size = static_cast<std::uint16_t>(__builtin_popcount(mask));
    }
    BL5_setValue(record, kRtVidSize, &size, sizeof size);
    if (offset != 0)
        BL5_setValue(record, kRtVidOffset, &offset, sizeof offset);
}

Item RecordTableBuilder::addRecordGroup(const Item& table, const Item& logGroup)
{
    // Tests for equality, so the issue is raised once as the limit is reached and not again for
    // each further group. The group is added all the same.
    if (m_recordGroups + 1 == m_recordGroupLimit)
        m_issues.add(
            Issue(ulvo::translate("Logging record group count exceeds limit specified by logger"), logGroup));
    const Item group = appendWithDefaults(table, kRtTidRecordGroup);
    ++m_recordGroups;
    const Brindle5::Item storage(group.handle());
    // The clocks are copied from the log group, in the order the plan's image has them, and a
    // missing one counts as 0.
    storage.setInt64IfChanged(kRtVidDivider, logGroup.valueOr<std::int64_t>(kRtVidDivider, 0));
    storage.setInt64IfChanged(kRtVidClockOffset, logGroup.valueOr<std::int64_t>(kRtVidClockOffset, 0));
    return group;
}

// Writes one record with its references and returns the number of bytes it adds to its group.
// There are three ways: bare, when the logger has no class; plain, when only the record has none;
// and the general one, which allows for what class defaults have already put there.
std::uint16_t RecordTableBuilder::addRecord(const Item& group, const Entry& entry)
{
    const auto& [datastore, capacity, datastoreIndex] = datastoreAt(entry.datastore);
    const Item issueItem = entry.source.isAttached() ? entry.source : datastore;
    const auto [mask, offset, size] = placementOf(entry, capacity);
    if (m_records + 1 == m_recordLimit)
        m_issues.add(
            Issue(ulvo::translate("Logging record count exceeds limit specified by logger"), issueItem));
    // Both are narrowed before the record is appended, so a failure at this point leaves no record
    // without values.
    const auto recordOffset = ulvo::narrow_cast<std::uint16_t>(offset);
    const auto recordSize = ulvo::narrow_cast<std::uint16_t>(size);
    bool plainRecord = false;
    const Item record = appendWithDefaults(group, kRtTidRecord, &plainRecord);
    // Nothing made below a logger without a class takes defaults: a new record holds nothing yet.
    const bool bare = record.isAttached() && !m_loggerClass && (mask != 0 || recordSize != 0);
    if (bare)
        writeBareRecord(record.handle(), datastoreIndex, mask, recordOffset, recordSize);
    else
        RecordGroup::fillRecord(record, datastore, mask, recordOffset, recordSize);
    ++m_records;
    if (isEventBased(group))
    {
        // The position of the current group among all groups of this build, not just those of its
        // table: the third one gets 2. addRecordGroup has already counted it, so the subtraction
        // cannot wrap.
        const auto index = ulvo::narrow_cast<std::uint16_t>(m_recordGroups - 1);
        std::uint16_t stored = 0;
        // The first group to record from the datastore sets the index. Further records of that
        // group find the same number and pass; another group raises an issue and the first index
        // stays.
        if (!Item::readValue(datastore.handle(), kRtVidGroupIndex, stored))
            datastore.setInt16(kRtVidGroupIndex, index);
        else if (stored != index)
            m_issues.add(
                Issue(ulvo::translate("Record group index already set on datastore for event based trigger, "
                                      "currently only 1 such association is supported."),
                      issueItem));
    }
    // The channels differ from each other and from the source's type of child.
    if (bare)
    {
        appendReferringById(record, kRtTidLoggedItem, 1, entry.source);
        for (const Item& channel : entry.channels)
            appendReferringById(record, kRtTidRecordChannel, 1, channel);
        return mask != 0 ? static_cast<std::uint16_t>(__builtin_popcount(mask)) : recordSize;
    }
    if (plainRecord)
    {
        appendReferringToPlain(record, kRtTidLoggedItem, entry.source);
        for (const Item& channel : entry.channels)
            appendReferringToPlain(record, kRtTidRecordChannel, channel);
    }
    else
    {
        appendReferringChild(record, kRtTidLoggedItem, entry.source);
        for (const Item& channel : entry.channels)
            appendReferringChild(record, kRtTidRecordChannel, channel);
    }
    // Read back from the record, since class defaults or fillRecord may have settled the size.
    return record.valueOr<std::uint16_t>(kRtVidSize, 0);
}

// Makes one record group for each enabled log group and one record for each usable target, without
// datastores, masks or merging. The records refer to their targets directly and not through
// children, which finalise relies on for the old form.
void RecordTableBuilder::legacyPass()
{
    for (const Item& item : rtChildrenOf(m_logger, TID_LOG_GROUP))
    {
        if (!LogGroup(item).isEnabled())
            continue;
        std::vector<Item> logged;
        for (const Item& child : rtChildrenOf(item, kRtTidLoggedItem))
            if (const Item target = child.reference(1);
                target.isAttached() && carriesSampleFormat(target) && !target.name().empty())
                logged.push_back(target);
        // Checked before the table is asked for, so a log group with nothing usable adds neither a
        // table nor a group.
        if (logged.empty())
            continue;
        const Item table =
            recordTableOfTrigger(m_logger, item.valueOr<std::uint16_t>(kRtVidTriggerNumber, 0));
        const Item group = addRecordGroup(table, item);
        for (const Item& target : logged)
        {
            const Item record(Brindle5::Item::appendItem(group.handle(), kRtTidRecord));
            BL5_setUtf8(record.handle(), VID_NAME, target.name().c_str());
            applyClassDefaults(record);
            std::u16string unit;
            Brindle5::Item::getUtf16(target.handle(), kRtVidUnitText, unit);
            BL5_setUtf16(record.handle(), kRtVidUnitText, unit.c_str());
            record.setReference(1, target);
        }
    }
}

// Writes the totals of a finished table: the clocks in one cycle, the granularity and the bytes
// per cycle. planTotals works out the same figures in advance, so a change here has to be made
// there too.
void RecordTableBuilder::finalise(const Item& table, int position)
{
    const Item trigger = triggerByNumber(m_logger, table.valueOr<std::uint16_t>(kRtVidTriggerNumber, 0));
    const std::vector<Item> groups = rtChildrenOf(table, kRtTidRecordGroup);
    std::int64_t clocks = 1;
    std::int64_t granularity = 0;
    const auto take = [&granularity](std::int64_t value)
    { granularity = granularity == 0 ? value : ulvo::greatestCommonDivisor(granularity, value); };
    for (const Item& group : groups)
    {
        // A missing or zero divider counts as 1 here, so that it does not disturb the common
        // cycle.
        std::int64_t divider = group.valueOr<std::int64_t>(kRtVidDivider, 1);
        divider = divider == 0 ? 1 : divider;
        clocks = ulvo::leastCommonMultiple(clocks, divider);
        take(divider);
        if (const auto offset = group.valueOr<std::int64_t>(kRtVidClockOffset, 0); offset != 0)
            take(offset);
    }
    std::uint32_t bytes = 0;
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        const auto own = groups[i].valueOr<std::uint32_t>(kRtVidBytes, 0);
        // Every group is due on each clock, so the sums are simply added. A zero divider does no
        // harm on this way, as nothing is divided by it.
        if (clocks == 1)
        {
            bytes += own;
            continue;
        }
        const auto divider = groups[i].valueOr<std::int64_t>(kRtVidDivider, 1);
        if (divider == 0)
            throw ulvo::Exception(ulvo::translate("Invalid (zero) group clock divider, rectab %0, group %1")
                                      .arg(std::to_string(position))
                                      .arg(std::to_string(i)));
        // Dividers 2 and 5 give a cycle of 10 clocks: a group of 4 bytes is due 5 times and one of
        // 3 bytes 2 times, which makes 20 + 6 = 26 bytes.
        bytes += own * ulvo::narrow_cast<std::uint32_t>(clocks / divider);
    }
    const Brindle5::Item storage(table.handle());
    // These values are written in the order the plan's image lists them, since the comparison
    // minds the order.
    storage.setInt64IfChanged(kRtVidClocksPerCycle, clocks);
    storage.setInt64IfChanged(kRtVidGranularity, granularity);
    table.setInt32(kRtVidBytes, bytes);
    // Carried over only where the trigger has the value, just as the plan leaves it unset
    // otherwise.
    if (std::uint32_t copy = 0; Item::readValue(trigger.handle(), kRtVidTriggerCopy, copy))
        table.setInt32(kRtVidTriggerCopy, copy);
    if (!m_legacy)
        return;
    // Only legacyPass puts the reference on the record itself, where the target's program index
    // can be read through it. Targets without an index leave the record without one.
    for (const Item& group : groups)
        for (const Item& record : rtChildrenOf(group, kRtTidRecord))
            if (std::uint16_t index = 0;
                Item::readValue(record.reference(1).handle(), kRtVidProgramIndex, index))
                record.setInt16(kRtVidProgramIndex, index);
}

// The rows are gathered once, when the model is made.
ChannelNamesModel::ChannelNamesModel(const Item& loggerItem) : m_rows(sampleFormatCarriersBelow(loggerItem))
{
}

} // namespace ryn::kps
