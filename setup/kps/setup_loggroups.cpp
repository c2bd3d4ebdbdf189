/*
 * Edits log groups and records under a logger, works out trigger rates, and finds which datastore
 * bytes a logged item needs. For the bytes, collectSourcePaths follows an item to its sources,
 * then loggedBytes picks the first item on the path that decides the field and fieldBytes turns
 * its bit position, length, order and mask into a LoggedByteSet. Values missing in storage mostly
 * have a fallback here, so a stored zero and an absent value can give different answers. Edits
 * through LogGroup open an undo scope; those on record tables and record groups open none
 * themselves.
 */
#include "setup_loggroups.h"

#include "setup_datastoremarks.h"
#include "setup_valuereads.h"

#include "setup_class.h"
#include "setup_issuelist.h"
#include "setup_kpsids.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_brindleitem.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>

namespace ryn::kps
{

namespace
{

constexpr std::uint16_t kLgTidTrigger = 264;
constexpr std::uint16_t kLgTidRecordTable = 267;
constexpr std::uint16_t kLgTidRecordGroup = 279;
constexpr std::uint16_t kLgTidRecord = 103;
constexpr std::uint16_t kLgTidLoggedItem = 100;
constexpr std::uint16_t kLgTidClassChild = 283;
constexpr std::uint16_t kLgVidTriggerNumber = 8057;
constexpr std::uint16_t kLgVidTriggerType = 8040;
constexpr std::uint16_t kLgVidEnabled = 1097;
constexpr std::uint16_t kLgVidDivider = 13514;
constexpr std::uint16_t kLgVidSize = 1044;
constexpr std::uint16_t kLgVidOffset = 8005;
constexpr std::uint16_t kLgVidDatastore = 8058;
constexpr std::uint16_t kLgVidByteMask = 10035;
// Also the first entry of kFieldByteVids, so the two have to name the same value.
constexpr std::uint16_t kLgVidCarriesFormat = 6137;
// Without the flag, items of these types carry a format.
constexpr std::uint16_t kLgFormatTypes[] = {107, 233, 244, 246};
constexpr std::uint16_t kLgVidPassesThrough = 6138;
constexpr std::uint16_t kLgVidByteOrder = 6055;

bool lgFlagOr(const Item& item, std::uint16_t vid, bool fallback)
{
    // The fallback is for an absent flag only; a stored zero is a plain false.
    std::uint8_t flag = 0;
    return Item::readValue(item.handle(), vid, flag) ? flag != 0 : fallback;
}

bool passesThrough(const Item& item)
{
    const std::uint16_t type = item.type();
    // Types 245 and 278 pass data on by default, and a stored flag overrides that either way.
    return lgFlagOr(item, kLgVidPassesThrough, type == 245 || type == 278);
}

Item loggedItemFor(const Item& group, const Item& channel)
{
    // Matches on reference slot 1 and stops at the first hit; no hit gives an unattached item.
    for (int i = 0; i < group.childCount(kLgTidLoggedItem); ++i)
        if (const Item child = group.child(kLgTidLoggedItem, i); child.reference(1) == channel)
            return child;
    return {};
}

Item lgAppendWithDefaults(const Item& parent, std::uint16_t type)
{
    const Item added(Brindle5::Item::appendItem(parent.handle(), type));
    // Defaults go in before the caller writes its own values, so the caller's values are the ones
    // that stay.
    applyClassDefaults(added);
    return added;
}

// The channel's field over a window of at most eight bytes of the source, the first byte lowest.
struct FieldReader
{
    // First byte of the window, counted from the start of the source.
    std::uint32_t first = 0;
    // Bytes in the window, at most 8; read needs at least 1 when swapped, as it shifts by 64 - 8 *
    // width.
    std::uint32_t width = 0;
    // Bit within the window where the field begins, counted after any swap.
    std::uint32_t start = 0;
    // Applied after the shift, so its bit 0 is the field's first bit.
    std::uint64_t mask = ~std::uint64_t(0);
    bool swapped = false;

    std::uint64_t read(std::uint64_t word) const
    {
        // The swap reverses all eight bytes and leaves a narrower window at the top, so it is
        // shifted back down: with width 2, 0x1234 becomes 0x3412.
        if (swapped)
            word = __builtin_bswap64(word) >> (64 - 8 * width);
        return (word >> start) & mask;
    }
};

FieldReader fieldReaderFor(const ValueReads<5>& channel, std::uint8_t sourceOrder, std::uint32_t size)
{
    // Indexes follow the order of kFieldByteVids: 1 is the start bit, 2 the length, 3 the byte
    // order, 4 the bit mask.
    const auto start = channel.valueOr<std::uint16_t>(1, 0);
    const auto length = channel.valueOr<std::uint8_t>(2, 0);
    const auto order = channel.valueOr<std::uint8_t>(3, sourceOrder);
    FieldReader reader;
    // In a source of more than 8 bytes the window moves to the start bit's byte but stays inside
    // the source: start 70 in 10 bytes gives first 2, not 8, and bit 54 within the window.
    reader.first = size > 8 ? std::min<std::uint32_t>(start / 8u, size - 8) : 0;
    reader.width = std::min<std::uint32_t>(8, size - reader.first);
    // The cap keeps the later shift below 64, even for a start bit beyond the source.
    reader.start = std::min<std::uint32_t>(63, start - reader.first * 8);
    reader.swapped = order == 0;
    // A length of 0 or of 64 and more leaves the mask open; shifting by 64 would be undefined.
    if (length != 0 && length < 64)
        reader.mask = (std::uint64_t(1) << length) - 1;
    // A zero bit mask means no mask, not an empty field.
    if (const auto bitMask = channel.valueOr<std::uint64_t>(4, 0); bitMask != 0)
        reader.mask &= bitMask;
    return reader;
}

void lgAppendCarriersBelow(BL5_Item scope, std::vector<Item>& carriers)
{
    // A logger holds thousands of items, and only those with the flag or of these types can carry
    // a format: the storage hands out no other.
    BL5_visitItemsWith(
        scope, &kLgVidCarriesFormat, 1, kLgFormatTypes, static_cast<int>(std::size(kLgFormatTypes)),
        [](void* found, BL5_Item item, std::uint16_t type)
        {
            // An item can be handed out for having the flag while the flag is zero, so each one is
            // still checked.
            if (carriesSampleFormat(item, type))
                static_cast<std::vector<Item>*>(found)->push_back(Item(item));
            return 0;
        },
        &carriers);
}

} // namespace

bool LoggedByteSet::any() const
{
    return std::any_of(m_words.begin(), m_words.end(), [](std::uint64_t word) { return word != 0; });
}

bool LoggedByteSet::intersects(const LoggedByteSet& other) const
{
    // Words beyond the shorter set have no counterpart and cannot overlap.
    const std::size_t n = std::min(m_words.size(), other.m_words.size());
    for (std::size_t i = 0; i < n; ++i)
        if ((m_words[i] & other.m_words[i]) != 0)
            return true;
    return false;
}

void LoggedByteSet::unite(const LoggedByteSet& other)
{
    // New words are zero, and the set never shrinks, so a shorter `other` leaves the tail as it
    // was.
    if (m_words.size() < other.m_words.size())
        m_words.resize(other.m_words.size());
    m_length = std::max(m_length, other.m_length);
    for (std::size_t i = 0; i < other.m_words.size(); ++i)
        m_words[i] |= other.m_words[i];
}

std::uint32_t LoggedByteSet::first() const
{
    // The lowest set bit of the first word in use: bit 3 of word 1 is byte 67.
    for (std::size_t i = 0; i < m_words.size(); ++i)
        if (m_words[i] != 0)
            return static_cast<std::uint32_t>(i * 64 + std::countr_zero(m_words[i]));
    return length();
}

std::uint32_t LoggedByteSet::last() const
{
    // Counts down with the test before the decrement, as an unsigned index cannot go below zero.
    for (std::size_t i = m_words.size(); i-- > 0;)
        if (m_words[i] != 0)
            return static_cast<std::uint32_t>(i * 64 + 63 - std::countl_zero(m_words[i]));
    return length();
}

std::uint32_t LoggedByteSet::count() const
{
    std::uint32_t total = 0;
    for (const std::uint64_t word : m_words)
        total += static_cast<std::uint32_t>(std::popcount(word));
    return total;
}

void LoggedByteSet::mark(std::uint32_t n)
{
    // The length is one past the highest byte marked, so a smaller position cannot be added later,
    // even where its bit is clear.
    if (n < m_length)
        return;
    m_length = n + 1;
    // As n is at least the length, this only grows the words. Marking 70 in an empty set gives
    // length 71 and two words, with bit 6 of the second set.
    m_words.resize(n / 64 + 1);
    m_words[n / 64] |= std::uint64_t(1) << (n % 64);
}

// The count comes first, then the starting byte; a count of 0 changes nothing.
void LoggedByteSet::markRange(std::uint32_t count, std::uint32_t from)
{
    for (std::uint32_t i = 0; i < count; ++i)
        mark(from + i);
}

LoggedByteSet::Compact LoggedByteSet::compactMask() const
{
    Compact result;
    const std::uint32_t f = first();
    if (f == length())
        return result;
    const std::uint32_t l = last();
    if (l - f > 7)
        return result;
    result.ok = true;
    // A set within the first 8 bytes keeps base 0, others start at their first byte: bytes 2 and 5
    // give base 0 and mask 0x24, bytes 9 and 12 give base 9 and mask 0x09.
    result.base = l <= 7 ? 0 : f;
    for (std::uint32_t n = f; n <= l; ++n)
        if (test(n))
            result.mask = static_cast<std::uint8_t>(result.mask | (1u << (n - result.base)));
    return result;
}

void LogGroup::insertChannel(const Item& channel) const
{
    // Already in this group: return before an undo scope is opened.
    if (loggedItemFor(m_item, channel).isAttached())
        return;
    SetupUndoScope scope(m_item.setupFile(), ulvo::translate("Insert channel in log group"));
    const Item logger = m_item.loggerItem();
    // Removing the channel deletes a logged item inside a group, not the group, so the indexes of
    // this loop stay valid.
    for (int i = 0; i < logger.childCount(TID_LOG_GROUP); ++i)
        if (const Item other = logger.child(TID_LOG_GROUP, i); !(other == m_item))
            LogGroup(other).removeSource(channel);
    lgAppendWithDefaults(m_item, kLgTidLoggedItem).setReference(1, channel);
    scope.close();
}

void LogGroup::removeSource(const Item& channel) const
{
    const Item found = loggedItemFor(m_item, channel);
    if (!found.isAttached())
        return;
    SetupUndoScope scope(m_item.setupFile(), ulvo::translate("Remove source from log group"));
    BL5_deleteItem(found.handle());
    scope.close();
}

Item LogGroup::trigger() const
{
    return triggerOf(m_item, m_item.loggerItem());
}

bool LogGroup::isEnabled() const
{
    // A group without the value counts as enabled.
    return lgFlagOr(m_item, kLgVidEnabled, true);
}

ulvo::Rational LogGroup::rate() const
{
    std::uint64_t divider = 0;
    const Item at = trigger();
    // A group without a divider or a trigger has no clock rate. The zero denominator marks that,
    // which is why triggerRate's result is tested before it is multiplied.
    if (!Item::readValue(m_item.handle(), kLgVidDivider, divider) || !at.isAttached())
        return {0, 0};
    const ulvo::Rational base = triggerRate(at);
    if (base.denominator() == 0)
        return {0, 0};
    return ulvo::Rational::multiply(base, ulvo::Rational(1, static_cast<std::int64_t>(divider)));
}

Item RecordTable::trigger() const
{
    return triggerOf(m_item, m_item.loggerItem());
}

bool RecordTable::isEventBased() const
{
    const Item at = trigger();
    // A missing trigger throws, because false would pass for an answer that the table is clocked.
    if (!at.isAttached())
        throw ulvo::Exception(ulvo::translate("Could not get trigger for record table"));
    return isEventTrigger(at);
}

// The answer comes from the parent table's trigger, so this also throws when that table has none.
bool RecordGroup::isEventBased() const
{
    const Item table = m_item.parent();
    if (!table.isAttached() || table.type() != kLgTidRecordTable)
        throw ulvo::Exception(ulvo::translate("RecordGroup does not have record table parent"));
    return RecordTable(table).isEventBased();
}

Item RecordGroup::addRecord(const Item& datastore, std::uint8_t mask, std::uint16_t offset,
                            std::uint16_t size) const
{
    const Item record = lgAppendWithDefaults(m_item, kLgTidRecord);
    fillRecord(record, datastore, mask, offset, size);
    return record;
}

void RecordGroup::fillRecord(const Item& record, const Item& datastore, std::uint8_t mask,
                             std::uint16_t offset, std::uint16_t size)
{
    // A record names its datastore by index among items of that type, not by reference.
    record.setInt16(kLgVidDatastore, datastore.indexInType());
    if (mask != 0)
    {
        // With a mask the size passed in is dropped for the number of bytes selected: 0x24 gives
        // 2.
        record.setInt32(kLgVidByteMask, mask);
        size = static_cast<std::uint16_t>(__builtin_popcount(mask));
    }
    else if (size == 0)
    {
        // No mask and size 0 asks for the rest of the datastore: 20 bytes from offset 6 give 14,
        // and an offset at or past the end gives 0.
        size = datastore.valueOr<std::uint16_t>(kLgVidSize, 0);
        if (offset != 0)
            size = offset < size ? static_cast<std::uint16_t>(size - offset) : 0;
    }
    record.setInt16(kLgVidSize, size);
    // A zero offset is not written, so the record keeps what its defaults gave it.
    if (offset != 0)
        record.setInt16(kLgVidOffset, offset);
}

Item triggerByNumber(const Item& loggerItem, std::uint32_t number)
{
    // The number is a position among the trigger children, so it must be below their count.
    if (number >= static_cast<std::uint32_t>(loggerItem.childCount(kLgTidTrigger)))
        return {};
    return loggerItem.child(kLgTidTrigger, static_cast<int>(number));
}

Item triggerOf(const Item& item, const Item& loggerItem)
{
    std::uint16_t number = 0;
    // No stored number means no trigger; it does not fall back to trigger 0.
    if (!Item::readValue(item.handle(), kLgVidTriggerNumber, number))
        return {};
    return triggerByNumber(loggerItem, number);
}

bool isEventTrigger(const Item& trigger)
{
    // A trigger without a type reads as 0 and so is not an event trigger.
    const auto type = trigger.valueOr<std::uint16_t>(kLgVidTriggerType, 0);
    return type != 0 && type != 1 && type != 3 && type != 5;
}

ulvo::Rational loggerBaseRate(const Item& loggerItem)
{
    const auto divider = loggerItem.valueOr<std::uint64_t>(kLgVidDivider, 0);
    // A missing or zero divider counts as 1, which keeps the denominator from being zero.
    return {1, divider == 0 ? 1 : static_cast<std::int64_t>(divider)};
}

ulvo::Rational triggerRate(const Item& trigger)
{
    std::uint64_t divider = 0;
    const Item logger = trigger.loggerItem();
    if (!Item::readValue(trigger.handle(), kLgVidDivider, divider) || !logger.isAttached())
        return {0, 0};
    // The dividers multiply: 1000 on the logger and 10 on the trigger give 1/10000, and a group
    // divider of 2 then makes 1/20000 in LogGroup::rate.
    return ulvo::Rational::multiply(loggerBaseRate(logger),
                                    ulvo::Rational(1, static_cast<std::int64_t>(divider)));
}

Item recordTableOfTrigger(const Item& loggerItem, std::uint16_t triggerNumber)
{
    // Only the low byte is compared and stored: trigger 258 has key 2 and shares the table of
    // trigger 2. A table without a number matches key 0.
    const auto key = static_cast<std::uint8_t>(triggerNumber & 0xFF);
    for (int i = 0; i < loggerItem.childCount(kLgTidRecordTable); ++i)
        if (const Item table = loggerItem.child(kLgTidRecordTable, i);
            (table.valueOr<std::uint16_t>(kLgVidTriggerNumber, 0) & 0xFF) == key)
            return table;
    const Item added = lgAppendWithDefaults(loggerItem, kLgTidRecordTable);
    added.setInt16(kLgVidTriggerNumber, key);
    return added;
}

std::uint16_t datastoreIndexOf(const Item& source, std::uint16_t size)
{
    return getDatastore(source.loggerItem(), source, size);
}

Item owningSource(const Item& item)
{
    // The item itself need not pass data through; that is asked only of the parents above it.
    if (item.isLoggingUnit())
        return item;
    return sourceThrough(item.parent());
}

bool hasOwningSource(const Item& item)
{
    return owningSource(item).isAttached();
}

Item sourceThrough(const Item& parent)
{
    // Recurses with owningSource, one parent up each time, until a logging unit is met. Every
    // parent on the way has to pass data through, the unit included, or the result is unattached.
    if (parent.isAttached() && passesThrough(parent))
        return owningSource(parent);
    return {};
}

// The path is taken by value, so each branch has its own. An item reached through two inputs is
// therefore no circle and yields two paths.
void collectSourcePaths(const Item& item, ItemPath path, std::vector<ItemPath>& paths, IssueList* issues)
{
    if (!item.isAttached())
        return;
    if (std::find(path.begin(), path.end(), item) != path.end())
    {
        if (issues)
            issues->add(Issue(ulvo::translate("'%0': Circular reference detected '%1'")
                                  .arg(path.front().utf8(VID_NAME))
                                  .arg(item.utf8(VID_NAME)),
                              path.front()));
        return;
    }
    path.push_back(item);
    // A source ends the search here: input references are followed only for an item that has none.
    if (const Item source = owningSource(item); source.isAttached())
    {
        if (!(source == item))
            path.push_back(source);
        paths.push_back(std::move(path));
        return;
    }
    // An item with neither a source nor an attached input adds no path at all.
    for (int i = 0; i < item.childCount(TID_REFERENCE); ++i)
    {
        const auto slot = item.child(TID_REFERENCE, i).valueOr<std::uint16_t>(VID_REFERENCE_SLOT, 0);
        if (slot >= REF_SLOT_FIRST_INPUT && slot <= REF_SLOT_LAST_INPUT)
            if (const Item target = item.reference(slot); target.isAttached())
                collectSourcePaths(target, path, paths, issues);
    }
}

std::vector<ItemPath> sourcesOf(const Item& loggedReference, IssueList* issues)
{
    std::vector<ItemPath> paths;
    // Most paths are a channel and its source.
    ItemPath path;
    path.reserve(2);
    // An unattached target gives an empty list.
    collectSourcePaths(loggedReference.reference(1), std::move(path), paths, issues);
    return paths;
}

std::uint16_t sourceSize(const Item& item)
{
    for (Item at = item; at.isAttached(); at = at.parent())
    {
        std::uint16_t size = 0;
        // The nearest stored size wins while climbing, even if it is 0.
        if (Item::readValue(at.handle(), kLgVidSize, size))
            return size;
        // The climb stops below a logged item, whose own size is not taken; 0 then means that none
        // was found.
        const Item up = at.parent();
        if (!up.isAttached() || up.type() == kLgTidLoggedItem)
            break;
    }
    return 0;
}

// Asked of every item of a logger: its attachment is checked once.
bool carriesSampleFormat(const Item& item)
{
    return item.isAttached() && carriesSampleFormat(item.handle(), BL5_getTid(item.handle(), nullptr));
}

bool carriesSampleFormat(BL5_Item attached, std::uint16_t type)
{
    // The flag decides only when exactly one byte was read; otherwise the type does.
    if (std::uint8_t flag = 0; BL5_getValue(attached, kLgVidCarriesFormat, &flag, sizeof flag) == sizeof flag)
        return flag != 0;
    return std::find(std::begin(kLgFormatTypes), std::end(kLgFormatTypes), type) != std::end(kLgFormatTypes);
}

std::vector<Item> sampleFormatCarriersBelow(const Item& scope)
{
    std::vector<Item> carriers;
    lgAppendCarriersBelow(scope.handle(), carriers);
    return carriers;
}

void appendSampleFormatCarriers(const BL5_Item* first, const BL5_Item* last, std::vector<Item>& carriers)
{
    // As the walk from their parent meets them: each before what lies below it.
    for (; first != last; ++first)
        if (const Item item(*first); item.isAttached())
        {
            // The walk below covers only what lies under the handle, so the item itself is tested
            // first.
            if (carriesSampleFormat(*first, item.type()))
                carriers.push_back(item);
            lgAppendCarriersBelow(*first, carriers);
        }
}

LoggedByteSet loggedBytes(const ItemPath& path, const Item&)
{
    if (path.empty())
        return {};
    const Item& source = path.back();
    const ValueReads<3> values(source, {kLgVidSize, kLgVidOffset, kLgVidByteOrder});
    std::uint16_t ownSize = 0;
    // The source's own size comes first, and its parents are searched only without one. Offset
    // then defaults to 0 and byte order to 1, which is unswapped.
    return loggedBytes(path, values.read(0, ownSize) ? ownSize : sourceSize(source),
                       values.valueOr<std::uint16_t>(1, 0), values.valueOr<std::uint8_t>(2, 1));
}

LoggedByteSet loggedBytes(const ItemPath& path, std::uint32_t size, std::uint16_t offset,
                          std::uint8_t sourceOrder)
{
    LoggedByteSet bytes;
    if (path.empty())
        return bytes;
    std::uint16_t type = 0;
    // The test also stores the type it looked at, so `type` is the decider's when the search stops
    // on one.
    const auto decider =
        std::find_if(path.begin(), path.end(), [&type](const Item& at) { return (type = at.type()) != 107; });
    // With nothing but items of type 107 on the path, no field narrows the choice and the whole
    // source is logged.
    if (decider == path.end() || size == 0)
    {
        bytes.markRange(size, offset);
        return bytes;
    }
    return fieldBytes(*decider, type, ValueReads<5>(*decider, kFieldByteVids), size, offset, sourceOrder);
}

LoggedByteSet fieldBytes(const Item& field, std::uint16_t type, const ValueReads<5>& values,
                         std::uint32_t size, std::uint16_t offset, std::uint8_t sourceOrder)
{
    LoggedByteSet bytes;
    // An item without a format selects no bits, so the full size is taken from the offset.
    if (!carriesFormatAsRead(field, type, values))
    {
        bytes.markRange(size, offset);
        return bytes;
    }
    const FieldReader reader = fieldReaderFor(values, sourceOrder, size);
    // Probes each byte of the window with 0xFF and keeps those the field lets through. Start 12
    // and length 8 in 4 unswapped bytes touch bytes 1 and 2, so offset 6 marks 7 and 8. Going
    // upwards meets the order that mark requires.
    for (std::uint32_t i = reader.first; i < reader.first + reader.width; ++i)
        if (reader.read(std::uint64_t(0xFF) << (8 * (i - reader.first))) != 0)
            bytes.mark(offset + i);
    return bytes;
}

bool carriesFormatAsRead(const Item& item, std::uint16_t type, const ValueReads<5>& values)
{
    // Only an attached item other than the root has a type.
    if (type == 0)
        return carriesSampleFormat(item);
    // Index 0 is the flag of kFieldByteVids; read beforehand, it saves a storage call for each
    // item.
    if (std::uint8_t flag = 0; values.read(0, flag))
        return flag != 0;
    return std::find(std::begin(kLgFormatTypes), std::end(kLgFormatTypes), type) != std::end(kLgFormatTypes);
}

Item firstClassChild(const Item& item)
{
    return item.child(kLgTidClassChild, 0);
}

} // namespace ryn::kps
