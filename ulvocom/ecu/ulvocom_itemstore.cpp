#include "ulvocom_itemstore.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace ulvocom
{

namespace
{

// Each item is preceded by the store it lies in (null: its own heap block), keeping the item at
// the heap's alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);
// Under the size whose release makes the heap merge its free lists, and well over any item.
constexpr std::size_t kBlockSize = 60 * 1024;
constexpr std::size_t kLargestPlaced = kBlockSize / 8;

thread_local ItemStore* t_current = nullptr;

std::size_t rounded(std::size_t size)
{
    return (size + kHeader - 1) / kHeader * kHeader;
}

ItemStore*& headerOf(void* item)
{
    return *reinterpret_cast<ItemStore**>(static_cast<char*>(item) - kHeader);
}

} // namespace

struct ItemStore::Block
{
    Block* next;
};

ItemStore::Scope::Scope() : m_store(ItemStore::make()), m_outer(t_current)
{
    t_current = m_store;
}

ItemStore::Scope::~Scope()
{
    t_current = m_outer;
    m_store->drop();
}

ItemStore* ItemStore::make()
{
    return new ItemStore;
}

void* ItemStore::allocate(std::size_t size)
{
    char* start = nullptr;
    ItemStore* store = t_current;
    if (store && size <= kLargestPlaced)
        start = static_cast<char*>(store->place(kHeader + rounded(size)));
    else
    {
        store = nullptr;
        start = static_cast<char*>(::operator new(kHeader + size));
    }
    void* item = start + kHeader;
    headerOf(item) = store;
    return item;
}

void ItemStore::release(void* item) noexcept
{
    if (!item)
        return;
    if (ItemStore* store = headerOf(item))
        store->drop();
    else
        ::operator delete(static_cast<char*>(item) - kHeader);
}

void* ItemStore::place(std::size_t size)
{
    if (static_cast<std::size_t>(m_end - m_next) < size)
    {
        void* room = std::malloc(kBlockSize);
        if (!room)
            throw std::bad_alloc();
        auto* block = static_cast<Block*>(room);
        block->next = m_blocks;
        m_blocks = block;
        m_next = static_cast<char*>(room) + kHeader;
        m_end = static_cast<char*>(room) + kBlockSize;
    }
    char* start = m_next;
    m_next += size;
    m_users.fetch_add(1, std::memory_order_relaxed);
    return start;
}

void ItemStore::drop() noexcept
{
    if (m_users.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    for (Block* block = m_blocks; block;)
    {
        Block* next = block->next;
        std::free(block);
        block = next;
    }
    delete this;
}

} // namespace ulvocom
