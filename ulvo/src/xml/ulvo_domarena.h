#pragma once
// Pages of memory for the nodes and texts the reader builds, so that a document takes a few large
// blocks instead of one per node and text. An arena lives until its holder has let go of it and
// the last of its nodes is deleted, wherever in which tree that node has gone meanwhile.
#include "ulvo_domvalue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace ulvo
{

class DomComposite;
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

    // The holder builds its tree as all the children of `target`, which has none yet. As long as
    // that tree stays whole and in place, it is freed at once, without visiting its nodes.
    void follow(const DomComposite& target);
    // A node of the arena is moved, or a composite of it gets other children: the tree is freed
    // node by node.
    void spoil() { m_intact = false; }
    // A node that holds memory of its own, freed with the tree.
    void holdsMemory(DomNode& node)
    {
        if (m_intact)
            m_holders.push_back(&node);
    }
    // Whether the children of `composite` are exactly the arena's tree, unchanged.
    bool isTreeOf(const DomComposite& composite) const;
    // Destroys the tree (see isTreeOf) and, with it, the arena.
    void releaseTree();

    // Constructs a node in a page; deleting the node hands it back to the arena.
    template<class T, class... Args>
    T* make(Args&&... args)
    {
        void* place = allocate(sizeof(T), alignof(T));
        T* node = ::new (place) T(std::forward<Args>(args)...);
        adopt(*node);
        return node;
    }
    // A copy of the text in the pages, with the width it needs when known.
    DomPackedText pack(const wchar_t* text, std::size_t length)
    {
        return pack(text, length, DomPackedText::widthFor(text, length));
    }
    DomPackedText pack(const wchar_t* text, std::size_t length, unsigned width);
    // The same from the reader's UTF-8 text (ulvo_xmlutf8.h).
    DomPackedText packUtf8(const char8_t* text, std::size_t length);
    // The same from ASCII bytes.
    DomPackedText packAscii(const char8_t* text, std::size_t length)
    {
        void* place = allocate(length, 1);
        copyShortBytes(text, length, static_cast<char8_t*>(place));
        DomPackedText packed;
        packed.data = place;
        packed.length = length;
        return packed;
    }
    void* allocate(std::size_t size, std::size_t alignment)
    {
        const auto at = reinterpret_cast<std::uintptr_t>(m_cursor);
        // Alignments are powers of two.
        const std::size_t skip = (0 - at) & (alignment - 1);
        if (m_cursor == nullptr || size > kLargestInPage ||
            static_cast<std::size_t>(m_end - m_cursor) < skip + size)
            return allocateElsewhere(size, alignment);
        char* place = m_cursor + skip;
        m_cursor = place + size;
        return place;
    }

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
    // Most names and values are short: copied in two overlapping words instead of a library call.
    static void copyShortBytes(const char8_t* from, std::size_t length, char8_t* to)
    {
        if (length >= 8 && length <= 16)
        {
            std::uint64_t first = 0;
            std::uint64_t last = 0;
            std::memcpy(&first, from, 8);
            std::memcpy(&last, from + length - 8, 8);
            std::memcpy(to, &first, 8);
            std::memcpy(to + length - 8, &last, 8);
        }
        else if (length >= 4 && length < 8)
        {
            std::uint32_t first = 0;
            std::uint32_t last = 0;
            std::memcpy(&first, from, 4);
            std::memcpy(&last, from + length - 4, 4);
            std::memcpy(to, &first, 4);
            std::memcpy(to + length - 4, &last, 4);
        }
        else if (length < 4)
        {
            for (std::size_t i = 0; i < length; ++i)
                to[i] = from[i];
        }
        else
            std::memcpy(to, from, length);
    }
    // Larger texts get blocks of their own, so that a page never wastes more than this at its end.
    static constexpr std::size_t kLargestInPage = 8 * 1024;

    void* allocateElsewhere(std::size_t size, std::size_t alignment);
    void* allocateBlock(std::size_t size);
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
    const DomComposite* m_target = nullptr;
    // The target's children when the holder let go.
    std::uint64_t m_targetChildren = 0;
    bool m_intact = false;
    bool m_heldOn = true;
    std::vector<DomNode*> m_holders;
};

} // namespace ulvo
