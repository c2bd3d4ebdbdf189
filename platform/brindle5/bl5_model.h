#pragma once
// The in-memory document: sessions own every item and group they ever made, so a handle of a
// deleted item still points at a live (empty, deleted) node until its session goes.
#include "bl5_arena.h"
#include "bl5_extentcheck.h"
#include "brindle5.h"

#include <boost/container/small_vector.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace bl5
{

// A file the bytes of data values are read from with pread; closed with its last user.
class FileSource
{
public:
    FileSource(int descriptor, std::uint64_t size) : m_descriptor(descriptor), m_size(size) {}
    ~FileSource();
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool read(std::uint64_t offset, void* buffer, std::size_t size) const;
    std::uint64_t size() const { return m_size; }
    int descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
    std::uint64_t m_size;
};

// Data kept on disk: its file, offset and size, and the check of its bytes when the file is a
// saved document.
struct DiskExtent
{
    std::shared_ptr<const FileSource> file;
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    std::shared_ptr<const ExtentCheck> check;
};

// Few values live on disk, so their extent is held apart: every item's values take less room.
struct Value
{
    Value() = default;
    Value(const Value& other)
        : vid(other.vid), bytes(other.bytes),
          disk(other.disk ? std::make_unique<DiskExtent>(*other.disk) : nullptr)
    {
    }
    Value(Value&&) noexcept = default;
    Value& operator=(const Value& other)
    {
        if (this != &other)
            *this = Value(other);
        return *this;
    }
    Value& operator=(Value&&) noexcept = default;
    ~Value() = default;

    std::uint16_t vid = 0;
    std::string bytes;
    std::unique_ptr<DiskExtent> disk;

    std::uint64_t size() const { return disk ? disk->size : bytes.size(); }
    bool onDisk() const { return disk != nullptr; }
};

class Session;
struct Group;

// Value lists of items a session made take their room from its arena.
using ValueList = std::vector<Value, RoomAllocator<Value>>;

// A group made in its session's arena is only destroyed: the arena frees the room.
struct GroupDelete
{
    void operator()(Group* group) const noexcept;
};

struct Item
{
    Session* session = nullptr;
    Item* parent = nullptr;
    // The group it belongs to; kept while detached so that restoring puts it back.
    Group* group = nullptr;
    std::uint16_t tid = 0;
    bool detached = false;
    bool deleted = false;
    // Reachable from its session's root through the groups; kept by every structural edit so
    // that asking costs no walk to the root.
    bool attached = false;
    std::uint32_t index = 0;
    std::atomic<std::uint64_t> handle{0};
    // In stored order: as read, or as first set. Only the members below change them, so that
    // `vids` always holds their ids in the same order: a search reads those alone.
    ValueList values;
    boost::container::small_vector<std::uint16_t, 8> vids;
    // Once a value was deleted: the ids of every value the item held, in their places, so that
    // setting one again (an undo, a redo) puts it back where it stood. `values` follows this order.
    std::vector<std::uint16_t> places;
    // Non-empty groups in their place order. Most items hold one or two child types: those need
    // no allocation of their own.
    boost::container::small_vector<Group*, 2> order;
    boost::container::small_vector<std::unique_ptr<Group, GroupDelete>, 2> groups;
    void* client = nullptr;
    std::uint64_t recordSize = 0;

    // Inline: nearly every call of the library asks it. Items hold a few values each.
    Value* findValue(std::uint16_t vid)
    {
        for (std::size_t i = 0; i < vids.size(); ++i)
            if (vids[i] == vid)
                return &values[i];
        return nullptr;
    }
    const Value* findValue(std::uint16_t vid) const { return const_cast<Item*>(this)->findValue(vid); }
    // Replaces the value of the same id in its place; a new one goes where it stood before it was
    // deleted, else last.
    Value& putValue(Value&& value);
    // The same for an id the item does not hold.
    Value& putNewValue(Value&& value);
    void eraseValue(std::uint16_t vid);
    void clearValues();
    void copyValuesOf(const Item& other);
    Group* findGroup(std::uint16_t tid) const;
    Group* groupFor(std::uint16_t tid);
};

struct Group
{
    Item* parent = nullptr;
    std::uint16_t tid = 0;
    // Small groups are the common case: up to two items need no allocation of their own.
    boost::container::small_vector<Item*, 2> items;
    bool indexValid = true;
    bool inArena = false;
    std::atomic<std::uint64_t> handle{0};

    void renumber();
};

void eraseFromOrder(Item* item, const Group* group);

// Starts fetching every line of an item, for a walk that reaches it a little later.
inline void prefetchItem(const Item* item)
{
    const char* at = reinterpret_cast<const char*>(item);
    for (std::size_t line = 0; line < sizeof(Item); line += 64)
        __builtin_prefetch(at + line);
}

// A reader of data values handed out by a session; it goes with its session.
struct Stream
{
    Session* session = nullptr;
};

class Session
{
    // First, so that it goes last: the value lists of every node may hold its room.
    NodeArena m_arena;

public:
    Session();
    ~Session();

    std::atomic<std::uint64_t> handle{0};
    std::atomic<int> references{0};
    Item* root = nullptr;
    std::uint16_t fileType = BL5_FILE_TYPE_NONE;
    std::shared_ptr<const FileSource> streamSource;
    bool undoEnabled = false;
    const BL5_UndoHook* undoHook = nullptr;
    std::unordered_map<std::int32_t, Item*> bookmarks;
    std::int32_t nextBookmark = 1;
    std::vector<BL5_Item> referenceList;
    std::vector<std::unique_ptr<Stream>> streams;
    std::vector<std::uint32_t> ownedSlots;
    std::mutex slotsMutex;

    Item* newItem(Item* parent, std::uint16_t tid);
    // A group of one of its items, in the arena beside them.
    Group* newGroup();
    // Room for about `items` new items, each with a child group and a few values.
    void readyRoom(std::size_t items)
    {
        m_arena.readyRoom(items * (sizeof(Item) + sizeof(Group) + 4 * sizeof(Value)));
    }
    // Takes over the nodes of `other` (a tree read for this session) and makes its root ours.
    void adopt(std::vector<std::unique_ptr<Item>>& nodes, Item* newRoot);
    void resetTree();

    // The emptied value lists of deleted items, whose room new values take before any is
    // allocated: preparing a setup deletes and makes thousands of items each time.
    void keepSpareValues(ValueList&& room);
    void takeSpareValues(ValueList& room);

    int setError(int code);
    int lastError() const { return m_lastError.load(std::memory_order_relaxed); }
    // The first failure since the last call, then cleared; BL5_OK when none.
    int takeFirstError() { return m_firstError.exchange(0, std::memory_order_relaxed); }

    // Every node the session owns: those it took over and those it made. Each waits on memory:
    // the flags and value ids of those a few places on are fetched meanwhile.
    template<class Visit>
    void forEachNode(Visit visit)
    {
        for (std::size_t i = 0; i < m_nodes.size(); ++i)
        {
            if (i + NodesAhead < m_nodes.size())
                prefetchHead(m_nodes[i + NodesAhead].get());
            visit(*m_nodes[i]);
        }
        for (std::size_t i = 0; i < m_madeCount; ++i)
        {
            if (i + NodesAhead < m_madeCount)
                prefetchHead(&made(i + NodesAhead));
            visit(made(i));
        }
    }

private:
    // Items made here come in chunks from the arena: they never move, and each is constructed
    // when made, so a chunk's untouched room costs nothing.
    static constexpr std::size_t MadeChunk = 64;
    static constexpr std::size_t NodesAhead = 16;

    Item& made(std::size_t i) { return m_made[i / MadeChunk][i % MadeChunk]; }
    static void prefetchHead(const Item* item)
    {
        const char* at = reinterpret_cast<const char*>(item);
        __builtin_prefetch(at);
        __builtin_prefetch(at + 64);
    }

    std::vector<std::unique_ptr<Item>> m_nodes;
    std::vector<Item*> m_made;
    std::size_t m_madeCount = 0;
    std::atomic<int> m_lastError{0};
    std::atomic<int> m_firstError{0};
    std::vector<ValueList> m_spareValues;
};

} // namespace bl5
