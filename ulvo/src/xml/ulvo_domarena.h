#pragma once
// Pages of memory for the nodes and texts the reader builds, so that a document takes a few large
// blocks instead of one per node and text. An arena lives until its holder has let go of it and
// the last of its nodes is deleted, wherever in which tree that node has gone meanwhile.
#include "ulvo_domvalue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace ulvo
{

class DomNode;

class DomArena
{
public:
    // A new arena, held by the caller until letGo.
    static DomArena* create();
    DomArena(const DomArena&) = delete;
    DomArena& operator=(const DomArena&) = delete;

    // Only the holder makes nodes and texts, and then lets go; the nodes keep the arena.
    void letGo();

    // Constructs a node in a page; deleting the node hands it back to the arena.
    template<class T, class... Args>
    T* make(Args&&... args)
    {
        void* place = allocate(sizeof(T), alignof(T));
        T* node = ::new (place) T(std::forward<Args>(args)...);
        adopt(*node);
        return node;
    }
    // A copy of the text in the pages.
    DomPackedText pack(const wchar_t* text, std::size_t length);
    void* allocate(std::size_t size, std::size_t alignment);

    // The arena of a node made by make.
    static DomArena* of(const DomNode& node);
    // `count` of the arena's nodes were destroyed.
    void release(std::uint64_t count);

private:
    struct Page;
    struct Block;

    DomArena() = default;
    ~DomArena();

    void adopt(DomNode& node);
    void* allocateBlock(std::size_t size);
    char* alignedCursor(std::size_t alignment) const;
    void newPage(std::size_t atLeast);

    Page* m_page = nullptr;
    char* m_cursor = nullptr;
    char* m_end = nullptr;
    Block* m_blocks = nullptr;
    std::size_t m_nextPageSize;
    // Only the holder's thread counts made nodes; destroyed ones are taken off the shared count,
    // which starts high enough never to reach zero while the holder holds on.
    std::uint64_t m_made = 0;
    std::atomic<std::uint64_t> m_count;
};

} // namespace ulvo
