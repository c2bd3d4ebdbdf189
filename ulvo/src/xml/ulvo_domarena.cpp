#include "ulvo_domarena.h"

#include "ulvo_dom.h"
#include "ulvo_xmlutf8.h"

#include <algorithm>
#include <cstring>

namespace ulvo
{
namespace
{

constexpr std::size_t kFirstPageBytes = 8 * 1024;
constexpr std::size_t kLargestPageBytes = 64 * 1024;
static_assert(kLargestPageBytes <= 0x10000, "a node's offset in its page has 16 bits");
constexpr std::uint64_t kHeldCount = std::uint64_t(1) << 62;

} // namespace

struct DomArena::Page
{
    Page* next;
    DomArena* arena;
};

struct DomArena::Block
{
    Block* next;
    std::max_align_t start;
};

DomArena* DomArena::create()
{
    auto* arena = new DomArena;
    arena->m_nextPageSize = kFirstPageBytes;
    arena->m_count.store(kHeldCount, std::memory_order_relaxed);
    return arena;
}

DomArena::~DomArena()
{
    while (m_page != nullptr)
        ::operator delete(std::exchange(m_page, m_page->next));
    while (m_blocks != nullptr)
        ::operator delete(std::exchange(m_blocks, m_blocks->next));
}

void DomArena::letGo()
{
    if (m_target != nullptr)
        m_targetChildren = m_target->childCount();
    m_heldOn = false;
    release(kHeldCount - m_made);
}

void DomArena::follow(const DomComposite& target)
{
    m_target = &target;
    m_intact = true;
}

bool DomArena::isTreeOf(const DomComposite& composite) const
{
    return m_intact && !m_heldOn && m_target == &composite && composite.childCount() == m_targetChildren &&
           m_count.load(std::memory_order_acquire) == m_made;
}

void DomArena::releaseTree()
{
    // The other nodes hold nothing but what lies in the pages.
    for (DomNode* node : m_holders)
    {
        if (DomComposite* composite = node->asComposite())
        {
            composite->m_firstChild = nullptr;
            composite->m_childCount = 0;
        }
        DomNode::destroy(node);
    }
    release(m_made);
}

void DomArena::release(std::uint64_t count)
{
    if (m_count.fetch_sub(count, std::memory_order_acq_rel) == count)
        delete this;
}

DomArena* DomArena::of(const DomNode& node)
{
    const char* page = reinterpret_cast<const char*>(&node) - node.m_pageOffset;
    return reinterpret_cast<const Page*>(page)->arena;
}

void DomArena::adopt(DomNode& node)
{
    // Nodes always lie in the current page: they are far smaller than a block.
    node.m_pageOffset =
        static_cast<std::uint32_t>(reinterpret_cast<char*>(&node) - reinterpret_cast<char*>(m_page));
    ++m_made;
}

void* DomArena::allocateElsewhere(std::size_t size, std::size_t alignment)
{
    if (size > kLargestInPage)
        return allocateBlock(size);
    newPage(size + alignment);
    return allocate(size, alignment);
}

void* DomArena::allocateBlock(std::size_t size)
{
    auto* block = static_cast<Block*>(::operator new(offsetof(Block, start) + size));
    block->next = m_blocks;
    m_blocks = block;
    return &block->start;
}

void DomArena::newPage(std::size_t atLeast)
{
    const std::size_t bytes = std::max(m_nextPageSize, sizeof(Page) + atLeast);
    auto* page = static_cast<Page*>(::operator new(bytes));
    page->next = m_page;
    page->arena = this;
    m_page = page;
    m_cursor = reinterpret_cast<char*>(page) + sizeof(Page);
    m_end = reinterpret_cast<char*>(page) + bytes;
    m_nextPageSize = std::min(m_nextPageSize * 2, kLargestPageBytes);
}

DomPackedText DomArena::pack(const wchar_t* text, std::size_t length, unsigned width)
{
    void* place = allocate(length * width, width);
    DomPackedText::pack(text, length, width, place);
    DomPackedText packed;
    packed.data = place;
    packed.length = length;
    packed.setWidth(width);
    return packed;
}

DomPackedText DomArena::packUtf8(const char8_t* text, std::size_t length)
{
    // Most texts are ASCII, and then their bytes are their one-byte units.
    std::uint8_t high = 0;
    for (std::size_t i = 0; i < length; ++i)
        high |= text[i];
    if (high < 0x80)
        return packAscii(text, length);
    DomPackedText packed;
    const XmlUtf8Measure measure = measureXmlUtf8(text, length);
    const unsigned width = DomPackedText::widthOf(measure.bits);
    void* place = allocate(measure.characters * width, width);
    if (width == 1)
        decodeXmlUtf8Units(text, length, static_cast<std::uint8_t*>(place));
    else if (width == 2)
        decodeXmlUtf8Units(text, length, static_cast<std::uint16_t*>(place));
    else
        decodeXmlUtf8Units(text, length, static_cast<wchar_t*>(place));
    packed.data = place;
    packed.length = measure.characters;
    packed.setWidth(width);
    return packed;
}

} // namespace ulvo
