#include "ulvocom_itemstore.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <sanitizer/asan_interface.h>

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
    if (store)
        ASAN_POISON_MEMORY_REGION(start, kHeader);
    return item;
}

void ItemStore::release(void* item, std::size_t size) noexcept
{
    if (!item)
        return;
    char* start = static_cast<char*>(item) - kHeader;
    // Under the address checker a placed item's header and a released item read as freed.
    ASAN_UNPOISON_MEMORY_REGION(start, kHeader);
    if (ItemStore* store = headerOf(item))
    {
        ASAN_POISON_MEMORY_REGION(start, kHeader + rounded(size));
        store->drop();
    }
    else
        ::operator delete(start);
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
        ASAN_POISON_MEMORY_REGION(m_next, static_cast<std::size_t>(m_end - m_next));
    }
    char* start = m_next;
    m_next += size;
    ASAN_UNPOISON_MEMORY_REGION(start, size);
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
        ASAN_UNPOISON_MEMORY_REGION(block, kBlockSize);
        std::free(block);
        block = next;
    }
    delete this;
}

} // namespace ulvocom
