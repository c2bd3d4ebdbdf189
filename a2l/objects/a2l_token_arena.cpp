#include "a2l_token_arena.h"

#include "a2l_model_memory.h"
#include "a2l_page_filling.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace A2L
{
namespace
{

constexpr std::size_t kTokenChunkBytes = TokenChunk::kBytes;
constexpr std::size_t kTokenLargestBlockChunks = 256;
constexpr std::size_t kTokenFillAheadChunks = 16;

} // namespace

void TokenArena::addBlock()
{
    m_blockChunks = std::min(m_blockChunks == 0 ? 1 : m_blockChunks * 2, kTokenLargestBlockChunks);
    const std::size_t bytes = m_blockChunks * kTokenChunkBytes;
    m_blocks.reserve(m_blocks.size() + 1);
    void* memory = ModelMemory::allocate(bytes, kTokenChunkBytes);
    m_blocks.push_back({memory, bytes});
    m_spare = static_cast<char*>(memory);
    m_spareChunks = m_blockChunks;
    PageFilling::fillAhead(m_spare, std::min(2 * kTokenFillAheadChunks, m_spareChunks) * kTokenChunkBytes);
}

void TokenArena::addChunk()
{
    if (m_spareChunks == 0)
        addBlock();
    auto* chunk = reinterpret_cast<Chunk*>(m_spare);
    m_spare += kTokenChunkBytes;
    --m_spareChunks;
    // Every sixteenth chunk asks for the pages of sixteen further on, in one request: waking the
    // filling thread for each chunk cost the reader more than the filling spared it.
    if (m_spareChunks % kTokenFillAheadChunks == 0 && m_spareChunks > kTokenFillAheadChunks)
        PageFilling::fillAhead(m_spare + kTokenFillAheadChunks * kTokenChunkBytes,
                               std::min(kTokenFillAheadChunks, m_spareChunks - kTokenFillAheadChunks) *
                                   kTokenChunkBytes);
    chunk->arena = this;
    chunk->base = nullptr;
    chunk->next = nullptr;
    chunk->prev = m_current;
    chunk->used = 0;
    chunk->capacity = static_cast<std::uint32_t>((kTokenChunkBytes - sizeof(Chunk)) / sizeof(Token));
    if (m_current)
        m_current->next = chunk;
    m_current = chunk;
}

void TokenArena::clear()
{
    m_extras.clear();
    for (const Block& block : m_blocks)
        ModelMemory::release(block.memory, block.bytes);
    m_blocks.clear();
    m_current = nullptr;
    m_spare = nullptr;
    m_spareChunks = 0;
    m_blockChunks = 0;
}

void TokenArena::placeRawApart(Token* token, const char* raw, std::size_t size, int lead, int trail,
                               bool apart)
{
    if (!raw)
    {
        token->m_flags |= Token::kMade;
        return;
    }
    Chunk* chunk = Chunk::of(token);
    if (!chunk->base)
        chunk->base = raw;
    const auto offset = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(raw) -
                                                  reinterpret_cast<std::uintptr_t>(chunk->base));
    const Symbol kind = token->kind();
    if (!apart && size >= static_cast<std::size_t>(lead + trail) &&
        offset >= std::numeric_limits<std::int32_t>::min() &&
        offset <= std::numeric_limits<std::int32_t>::max() &&
        size < std::numeric_limits<std::uint16_t>::max() && lead == Token::usualLead(kind) &&
        trail == Token::usualTrail(kind))
    {
        token->m_offset = static_cast<std::int32_t>(offset);
        token->m_size = static_cast<std::uint16_t>(size);
        return;
    }
    Extra& own = extra(token);
    own.raw = raw;
    own.rawSize = static_cast<std::uint32_t>(size);
    own.lead = static_cast<std::uint8_t>(lead);
    own.trail = static_cast<std::uint8_t>(trail);
    token->m_flags |= Token::kOwnRaw;
}

} // namespace A2L
