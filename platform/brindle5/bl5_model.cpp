#include "bl5_model.h"

#include "bl5_slots.h"
#include "bl5_tree.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

namespace bl5
{

FileSource::~FileSource()
{
    ::close(m_descriptor);
}

bool FileSource::read(std::uint64_t offset, void* buffer, std::size_t size) const
{
    if (offset > m_size || size > m_size - offset)
        return false;
    auto* target = static_cast<char*>(buffer);
    while (size > 0)
    {
        const ssize_t done = ::pread(m_descriptor, target, size, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        target += done;
        offset += static_cast<std::uint64_t>(done);
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

Value& Item::putValue(Value&& value)
{
    if (Value* existing = findValue(value.vid))
        return *existing = std::move(value);
    return putNewValue(std::move(value));
}

Value& Item::putNewValue(Value&& value)
{
    // Items hold a few values each: room for them at once instead of growing one by one, taken
    // from a deleted item's room where there is some.
    if (values.empty())
    {
        if (values.capacity() == 0 && session)
            session->takeSpareValues(values);
        values.reserve(4);
    }
    const auto former = std::find(places.begin(), places.end(), value.vid);
    if (former == places.end())
    {
        if (!places.empty())
            places.push_back(value.vid);
        vids.push_back(value.vid);
        values.push_back(std::move(value));
        return values.back();
    }
    // The values held are in the order of the places: those before the former place go first.
    std::size_t at = 0;
    for (auto place = places.begin(); place != former && at < values.size(); ++place)
        if (values[at].vid == *place)
            ++at;
    vids.insert(vids.begin() + static_cast<std::ptrdiff_t>(at), value.vid);
    return *values.insert(values.begin() + static_cast<std::ptrdiff_t>(at), std::move(value));
}

void Item::eraseValue(std::uint16_t vid)
{
    const auto place = std::find(vids.begin(), vids.end(), vid);
    if (place == vids.end())
        return;
    if (places.empty())
        places.assign(vids.begin(), vids.end());
    values.erase(values.begin() + (place - vids.begin()));
    vids.erase(place);
}

void Item::clearValues()
{
    values.clear();
    if (session && values.capacity() > 0)
        session->keepSpareValues(std::move(values));
    vids.clear();
    places.clear();
}

void Item::copyValuesOf(const Item& other)
{
    values = other.values;
    vids = other.vids;
}

void eraseFromOrder(Item* item, const Group* group)
{
    item->order.erase(std::remove(item->order.begin(), item->order.end(), group), item->order.end());
}

Group* Item::findGroup(std::uint16_t type) const
{
    for (const auto& group : groups)
        if (group->tid == type)
            return group.get();
    return nullptr;
}

Group* Item::groupFor(std::uint16_t type)
{
    Group* group = findGroup(type);
    if (!group)
    {
        // Items a reader makes have no session until it hands them over.
        std::unique_ptr<Group, GroupDelete> made(session ? session->newGroup() : new Group);
        group = made.get();
        groups.push_back(std::move(made));
        group->parent = this;
        group->tid = type;
    }
    if (std::find(order.begin(), order.end(), group) == order.end())
        order.push_back(group);
    return group;
}

void GroupDelete::operator()(Group* group) const noexcept
{
    if (group->inArena)
        std::destroy_at(group);
    else
        delete group;
}

void Group::renumber()
{
    if (indexValid)
        return;
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->index = static_cast<std::uint32_t>(i);
    indexValid = true;
}

Session::Session()
{
    resetTree();
}

Session::~Session()
{
    SlotTable::instance().release(ownedSlots);
    for (std::size_t i = 0; i < m_madeCount; ++i)
        std::destroy_at(&m_made[i / MadeChunk][i % MadeChunk]);
}

Item* Session::newItem(Item* parent, std::uint16_t type)
{
    if (m_madeCount % MadeChunk == 0)
        m_made.push_back(static_cast<Item*>(m_arena.allocate(sizeof(Item) * MadeChunk, alignof(Item))));
    Item* item = new (&m_made.back()[m_madeCount % MadeChunk]) Item;
    ++m_madeCount;
    item->session = this;
    item->parent = parent;
    item->tid = type;
    item->values = ValueList(RoomAllocator<Value>(&m_arena));
    return item;
}

Group* Session::newGroup()
{
    Group* group = new (m_arena.allocate(sizeof(Group), alignof(Group))) Group;
    group->inArena = true;
    return group;
}

void Session::adopt(std::vector<std::unique_ptr<Item>>& nodes, Item* newRoot)
{
    forEachNode(
        [](Item& node)
        {
            node.deleted = true;
            node.attached = false;
            node.clearValues();
            node.order.clear();
        });
    for (auto& node : nodes)
    {
        node->session = this;
        m_nodes.push_back(std::move(node));
    }
    nodes.clear();
    root = newRoot;
    setSubtreeAttached(root, true);
    bookmarks.clear();
    streamSource.reset();
}

void Session::resetTree()
{
    std::vector<std::unique_ptr<Item>> fresh;
    fresh.push_back(std::make_unique<Item>());
    Item* newRoot = fresh.back().get();
    adopt(fresh, newRoot);
    fileType = BL5_FILE_TYPE_NONE;
}

void Session::keepSpareValues(ValueList&& room)
{
    m_spareValues.push_back(std::move(room));
    room.clear();
}

void Session::takeSpareValues(ValueList& room)
{
    if (m_spareValues.empty())
        return;
    room = std::move(m_spareValues.back());
    m_spareValues.pop_back();
}

int Session::setError(int code)
{
    // Read back by the caller's own thread; it orders nothing else.
    m_lastError.store(code, std::memory_order_relaxed);
    int none = 0;
    if (code != 0)
        m_firstError.compare_exchange_strong(none, code, std::memory_order_relaxed);
    return code;
}

} // namespace bl5
