#pragma once
// What a schema-based setup asks its logger to record: triggers, log groups, datastores, record
// tables and record groups under the logger item, and the resolution of a logged item to the
// sources and datastore bytes that carry its data.
#include "setup_item.h"
#include "setup_valuereads.h"

#include "ulvo_rational.h"
#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ryn::kps
{

class IssueList;

// Byte positions of one datastore, bit n for byte n.
class LoggedByteSet
{
public:
    struct Compact
    {
        bool ok = false;
        std::uint32_t base = 0;
        std::uint8_t mask = 0;
    };

    std::uint32_t length() const { return m_length; }
    bool test(std::uint32_t n) const { return n < m_length && (m_words[n / 64] >> (n % 64) & 1) != 0; }
    bool any() const;
    bool intersects(const LoggedByteSet& other) const;
    void unite(const LoggedByteSet& other);
    void clear()
    {
        m_words.clear();
        m_length = 0;
    }
    // The length when nothing is set.
    std::uint32_t first() const;
    std::uint32_t last() const;
    std::uint32_t count() const;
    // Positions arrive in increasing order; one below the length is ignored.
    void mark(std::uint32_t n);
    void markRange(std::uint32_t count, std::uint32_t from);
    // Not ok when nothing is set or the set spans more than 8 bytes.
    Compact compactMask() const;

private:
    // Whole words, so that comparing two sets of many bytes is a word at a time.
    std::vector<std::uint64_t> m_words;
    std::uint32_t m_length = 0;
};

using ItemPath = std::vector<Item>;

class LogGroup
{
public:
    explicit LogGroup(const Item& item) : m_item(item) {}

    const Item& item() const { return m_item; }
    // A channel ends up in at most one log group.
    void insertChannel(const Item& channel) const;
    void removeSource(const Item& channel) const;
    Item trigger() const;
    // {0, 0} without a clock rate.
    ulvo::Rational rate() const;
    bool isEnabled() const;

private:
    Item m_item;
};

class RecordTable
{
public:
    explicit RecordTable(const Item& item) : m_item(item) {}

    Item trigger() const;
    // Throws ulvo::Exception without a trigger.
    bool isEventBased() const;

private:
    Item m_item;
};

class RecordGroup
{
public:
    explicit RecordGroup(const Item& item) : m_item(item) {}

    // Throws ulvo::Exception unless the parent is a record table.
    bool isEventBased() const;
    Item addRecord(const Item& datastore, std::uint8_t mask, std::uint16_t offset, std::uint16_t size) const;
    // The values addRecord writes, on a record the caller appended with its defaults.
    static void fillRecord(const Item& record, const Item& datastore, std::uint8_t mask, std::uint16_t offset,
                           std::uint16_t size);

private:
    Item m_item;
};

// The n-th trigger of the logger item, or none.
Item triggerByNumber(const Item& loggerItem, std::uint32_t number);
// The trigger named by the item's 8057.
Item triggerOf(const Item& item, const Item& loggerItem);
bool isEventTrigger(const Item& trigger);
ulvo::Rational loggerBaseRate(const Item& loggerItem);
ulvo::Rational triggerRate(const Item& trigger);
// Found by the trigger number's low byte, else appended with its class defaults.
Item recordTableOfTrigger(const Item& loggerItem, std::uint16_t triggerNumber);
// The source's datastore, allocated with `size` bytes when it has none.
std::uint16_t datastoreIndexOf(const Item& source, std::uint16_t size);

Item owningSource(const Item& item);
bool hasOwningSource(const Item& item);
// The source an item's data reaches through its parent: none when the parent does not pass it on.
Item sourceThrough(const Item& parent);
// A link that comes back to an item already on the path ends that path; with an issue list it
// is reported.
void collectSourcePaths(const Item& item, ItemPath path, std::vector<ItemPath>& paths,
                        IssueList* issues = nullptr);
std::vector<ItemPath> sourcesOf(const Item& loggedReference, IssueList* issues = nullptr);
std::uint16_t sourceSize(const Item& item);
LoggedByteSet loggedBytes(const ItemPath& path, const Item& loggerItem);
// The same for a source whose size, offset and byte order the caller read.
LoggedByteSet loggedBytes(const ItemPath& path, std::uint32_t size, std::uint16_t offset,
                          std::uint8_t sourceOrder);
// What a field's bytes depend on: whether it carries a format, where it starts and how long it
// is, its byte order and mask.
inline constexpr std::array<std::uint16_t, 5> kFieldByteVids = {6137, 8054, 6074, 6055, 13500};
// carriesSampleFormat for an item of a known type, from its values of kFieldByteVids as read.
bool carriesFormatAsRead(const Item& item, std::uint16_t type, const ValueReads<5>& values);
// The bytes the path's first item other than a channel selects, given its type and its values
// of kFieldByteVids.
LoggedByteSet fieldBytes(const Item& field, std::uint16_t type, const ValueReads<5>& values,
                         std::uint32_t size, std::uint16_t offset, std::uint8_t sourceOrder);
Item firstClassChild(const Item& item);
bool carriesSampleFormat(const Item& item);
// The same for an attached item whose type is known, as a walk of the tree gives it.
bool carriesSampleFormat(BL5_Item attached, std::uint16_t type);
// The items below `scope` that carry one, in tree order.
std::vector<Item> sampleFormatCarriersBelow(const Item& scope);
// The same of the items in [first, last), siblings in tree order, and below them, appended to
// `carriers`.
void appendSampleFormatCarriers(const BL5_Item* first, const BL5_Item* last, std::vector<Item>& carriers);

} // namespace ryn::kps
