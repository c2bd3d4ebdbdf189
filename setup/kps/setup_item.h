#pragma once
// A handle on one item of a schema-based setup: navigation, typed values, names, references and
// the link to its setup file and schema class. It owns nothing; a null or detached item behaves
// as no item: queries answer none, false or empty and changes do nothing.
#include "brindle5/brindle5.h"
#include "ulvo_arithmetic.h"
#include "ulvo_exception.h"
#include "ulvo_rational.h"
#include "ulvo_sampleformat.h"
#include "ulvo_string.h"
#include "ulvo_unitid.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ryn::kps
{

class Class;
class ClassCollection;
class Logger;
class ReferenceIndex;
class Schema;
class SetupFile;

// The decoding fields a channel item gives its samples, as the log's sample formats name them.
struct ItemBitField
{
    std::uint64_t swizzle = ulvo::noSwizzle;
    std::uint64_t bitMask = 0;
    // Positive to the left, once the field's lowest bit is at bit 0.
    std::int16_t bitShift = 0;
    std::uint16_t byteOffset = 0;
    std::uint8_t bitStart = 0;
    std::uint8_t bitLength = 0;
    std::uint8_t byteCount = 0;
    ulvo::EndianSwap endian = ulvo::EndianSwap::NotSet;
    ulvo::Arithmetic arithmetic = ulvo::Arithmetic::NotSet;
};

// Raw layout of one stored sample: the raw type code, its size and the bit program.
struct ItemSampleFormat
{
    std::int32_t rawType = 0;
    std::uint32_t rawSize = 0;
    ItemBitField format;
};

class Item
{
public:
    Item() = default;
    Item(BL5_Item handle) : m_handle(handle) {}

    BL5_Item handle() const { return m_handle; }
    bool operator==(const Item& other) const { return m_handle == other.m_handle; }

    // Null, detached and foreign handles all count as absent.
    static bool isAttached(BL5_Item item);
    bool isAttached() const { return isAttached(m_handle); }
    explicit operator bool() const { return isAttached(); }

    // Navigation.
    std::uint16_t type() const;
    Item parent() const;
    Logger loggerItem() const;
    Item sourcesItem() const;
    bool isAncestorOf(const Item& other) const;
    int depth() const;
    // 0xFFFF without a type.
    std::uint16_t indexInType() const;
    int childCount(std::uint16_t type) const;
    Item child(std::uint16_t type, int index) const;
    // The first attached child of the type, appended (and initialised) when there is none.
    Item firstChild(std::uint16_t type) const;
    Item appendChild(std::uint16_t type) const;
    std::vector<std::uint16_t> childTypes() const;

    // Setup file and schema.
    SetupFile* setupFile() const;
    Schema* compiledSchema() const;
    const Class* schemaClass() const;
    const ClassCollection* childEntry() const;
    bool canRemove() const;

    // Values.
    static bool hasValue(BL5_Item item, std::uint16_t vid);
    bool hasValue(std::uint16_t vid) const { return hasValue(m_handle, vid); }
    template<class T>
    static bool readValue(BL5_Item item, std::uint16_t vid, T& value)
    {
        T read{};
        if (!isAttached(item) || BL5_getValue(item, vid, &read, sizeof read) != static_cast<int>(sizeof read))
            return false;
        value = read;
        return true;
    }
    template<class T>
    static T valueOr(BL5_Item item, std::uint16_t vid, T fallback)
    {
        readValue(item, vid, fallback);
        return fallback;
    }
    template<class T>
    T valueOr(std::uint16_t vid, T fallback) const
    {
        return valueOr(m_handle, vid, fallback);
    }
    // The text under the value id, UTF-8; empty when absent.
    std::string utf8(std::uint16_t vid) const;
    // Write only when the value is absent or differs: writing the same value records no undo
    // step. True when a write succeeded.
    static bool setInt16(BL5_Item item, std::uint16_t vid, std::uint16_t value);
    bool setInt16(std::uint16_t vid, std::uint16_t value) const { return setInt16(m_handle, vid, value); }
    bool setByte(std::uint16_t vid, std::uint8_t value) const;
    bool setInt32(std::uint16_t vid, std::uint32_t value) const;
    bool deleteValue(std::uint16_t vid) const;
    bool isLittleEndian() const;
    bool isLoggingUnit() const;
    bool isAuditVisible() const;
    std::string versionText() const;
    // Value 8054 of a signal; 0 when absent.
    std::uint16_t startBit() const;

    // Names.
    std::string name() const;
    ulvo::String displayName() const;
    std::string pathName() const;
    std::string toolTip() const;
    // A name no item of the session holds: the proposal, else the pattern with "%0" replaced by
    // 1, 2, 3 ...
    std::string uniqueName(const std::string& proposal, const std::string& pattern) const;

    // Changes.
    void remove();
    void applyDefaults() const;
    void copyTemplate() const;
    void clearTemplate() const;
    // Class defaults of the item and of all its descendants.
    void initialise() const;

    // References.
    Item reference(std::uint16_t slot) const;
    // As reference, through the index given in place of this thread's: for the threads of an
    // operation whose index serves only the thread that made it, while nothing changes.
    Item referenceThrough(const ReferenceIndex* index, std::uint16_t slot) const;
    Item findReferenceRecord(std::uint16_t slot) const;
    Item referenceEntry(std::uint16_t slot) const { return findReferenceRecord(slot); }
    bool hasReferenceRecord(std::uint16_t slot) const;
    void removeReferenceRecord(std::uint16_t slot) const;
    // Keyed by the target's unique id, which it gets when it has none.
    void setReference(std::uint16_t slot, const Item& target) const;
    void clearInputs() const;
    std::string referenceName(std::uint16_t slot) const;
    bool dependsOn(const Item& other) const;
    bool isSourceOf(const Item& other) const;
    // Throws CircularSourceReferenceException when the inputs below `other` already loop.
    bool isSourceOfChecked(const Item& other) const;
    void setNameKeepingReferences(const std::string& name) const;
    void setTextKeepingReferences(std::uint16_t vid, const ulvo::String& text) const;
    // One undo step.
    void rename(const std::string& newName) const;
    void pruneReferences() const;

    // What the ulvo log reader asks of channel items. Element sizes of 1 to 8 bytes are
    // little-endian words; wider elements are records with the field at its bit offset. A byte
    // order of 1 swaps the word.
    static ItemSampleFormat sampleFormat(BL5_Item channel, std::uint32_t elementSize, std::uint8_t byteOrder);
    static bool hasMathsSensor(BL5_Item channel);
    static bool isChannelLike(BL5_Item item);
    static bool isGroupLike(BL5_Item item);
    static ulvo::units::UnitID units(BL5_Item item);

private:
    bool isSourceOfChecked(const Item& other, std::vector<BL5_Item>& visited) const;
    bool dependsOn(const Item& other, std::vector<BL5_Item>& visited) const;
    bool isSourceOf(const Item& other, std::vector<BL5_Item>& visited) const;

    BL5_Item m_handle = nullptr;
};

// The item at which one logger's setup starts.
class Logger : public Item
{
public:
    Logger() = default;
    explicit Logger(BL5_Item handle) : Item(handle) {}

    // Throws ulvo::InternalException outside a setup file.
    Schema& compiledSchema() const;
    // {1, ticks per second}; {1, 1} when the frequency is absent or 0.
    static ulvo::Rational timestampResolution(BL5_Item equipment);
    ulvo::Rational timestampResolution() const { return timestampResolution(handle()); }
    static BL5_Item logGroupAt(BL5_Item equipment, std::uint16_t position);

    std::vector<Item> channels() const { return children(107); }
    std::vector<Item> datastores() const { return children(275); }
    std::vector<Item> recordTables() const { return children(264); }
    std::vector<Item> conditions() const { return children(269); }
    Item recordTableAt(int index) const;
    Item findRecordEntry(std::uint8_t key) const;
    // Found, or appended with its class defaults and the key.
    Item recordEntry(std::uint8_t key) const;
    // One undo step.
    void clearDatastores() const;

private:
    std::vector<Item> children(std::uint16_t type) const;
};

// The nearest item, the item itself or above, that is logged as one unit; none when there is none.
Item loggingUnitOf(const Item& item);

// The inputs of an item already loop.
class CircularSourceReferenceException : public ulvo::Exception
{
public:
    using ulvo::Exception::Exception;
};

// Whether an item carries a sample format (6137) and whether it passes it through to its parent
// (6138); without the values by item type.
struct SampleFormatFlags
{
    bool carriesFormat = false;
    bool passesThrough = false;
};
SampleFormatFlags sampleFormatFlags(BL5_Item item);
// Without a swizzle and without a bit field the raw type follows size and arithmetic and the
// bit fields are reset; otherwise it is 32768 + size.
std::int32_t normaliseRawType(ItemBitField& format, std::uint32_t size);
ulvo::String swizzleTextOf(std::uint64_t swizzle);

// A log group's entries in a ulvo log.
struct GroupData
{
    static BL5_Item logGroup(BL5_Item groupData, BL5_Item equipment);
};

} // namespace ryn::kps

namespace ryn
{

// True when the two subtrees hold the same values and equal children, type by type, in order.
bool compareItemSubtrees(BL5_Item item, BL5_Item other);
namespace kps
{

// Each child of an attached item, attached or not, in type-list order. Walks that would check the
// parent at every step check it once this way.
template<class Visit>
void forEachChildOfAttached(BL5_Item item, Visit&& visit)
{
    // The children are listed once, so a visit may change values but must not add or remove
    // children of `item`. Most items have few: those need no allocation.
    std::array<BL5_Item, 32> few;
    std::vector<BL5_Item> many;
    BL5_Item* children = few.data();
    const int count = BL5_getChildList(item, few.data(), static_cast<int>(few.size()));
    if (count > static_cast<int>(few.size()))
    {
        many.resize(static_cast<std::size_t>(count));
        BL5_getChildList(item, many.data(), count);
        children = many.data();
    }
    for (int i = 0; i < count; ++i)
        visit(children[i]);
}

} // namespace kps

// The value kind of a value id: 0 none, 1 boolean, 2, 3 and 4 integers of 8, 16 and 32 bits,
// 5 and 6 reals, 7 and 8 texts, 9 binary, 10 24-bit integer, 11 version text, 12 64-bit.
int vidValueKind(std::uint16_t vid);

} // namespace ryn
