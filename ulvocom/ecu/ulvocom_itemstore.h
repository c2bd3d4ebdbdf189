#pragma once
// Room for the items a definition reads from a file: placed one after another in large blocks
// rather than one heap block each, so that building and freeing thousands of items costs a bump
// of a pointer and a count instead of an allocator call. The blocks go back to the heap when the
// last item placed in them is gone, whoever owns it by then.
#include <atomic>
#include <cstddef>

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

} // namespace ulvocom
