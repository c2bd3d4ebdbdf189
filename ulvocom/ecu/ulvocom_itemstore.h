#pragma once
// Room for the items a definition reads from a file: placed one after another in large blocks
// rather than one heap block each, so that building and freeing thousands of items costs a bump
// of a pointer and a count instead of an allocator call. The blocks go back to the heap when the
// last item placed in them is gone, whoever owns it by then.
#include <atomic>
#include <cstddef>
#include <string>

namespace ulvocom
{

class ItemStore
{
public:
    // While a scope lives, items made on its thread are placed in one store of their own.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ItemStore* m_store;
        ItemStore* m_outer;
    };

    // In the current scope's store, else on the heap; `release` takes either, with the size
    // asked for.
    static void* allocate(std::size_t size);
    static void release(void* item, std::size_t size) noexcept;

    ItemStore(const ItemStore&) = delete;
    ItemStore& operator=(const ItemStore&) = delete;

private:
    struct Block;

    ItemStore() = default;
    ~ItemStore() = default;
    static ItemStore* make();
    void* place(std::size_t size);
    void drop() noexcept;

    // One for the scope and one for each item placed and not yet released.
    std::atomic<std::size_t> m_users{1};
    Block* m_blocks = nullptr;
    char* m_next = nullptr;
    char* m_end = nullptr;
};

// Room from the current scope's store: the texts of items read from a file lie beside them
// instead of in a heap block each.
template<class T>
struct ItemStoreAllocator
{
    using value_type = T;

    ItemStoreAllocator() = default;
    template<class U>
    ItemStoreAllocator(const ItemStoreAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(ItemStore::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { ItemStore::release(p, n * sizeof(T)); }
    bool operator==(const ItemStoreAllocator&) const = default;
};

using StoreText = std::basic_string<wchar_t, std::char_traits<wchar_t>, ItemStoreAllocator<wchar_t>>;

} // namespace ulvocom
