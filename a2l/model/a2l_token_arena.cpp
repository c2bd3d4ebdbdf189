/*
 * Places tokens in chunks that never move, so a token's address holds until it is released or the
 * arena is cleared. allocate prefers released tokens, chained through m_next, then the next slot
 * of the last chunk, and adds a chunk when that is full.
 */
#include "a2l_token_arena.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace A2L
{
namespace
{

constexpr std::size_t kA2lFirstChunkTokens = 1024;
constexpr std::size_t kA2lHugePage = std::size_t(2) << 20;
constexpr std::size_t kA2lLargestChunkBytes = std::size_t(16) << 20;

} // namespace

void TokenArena::addChunk()
{
    const std::size_t previous = m_chunks.empty() ? 0 : m_chunks.back().capacity;
    // With 32-byte tokens, chunks double from 1024 tokens to 65536, the first of 2 MiB and so in
    // huge pages, and stop at 524288, or 16 MiB.
    std::size_t capacity = std::max(kA2lFirstChunkTokens, previous * 2);
    capacity = std::min(capacity, kA2lLargestChunkBytes / sizeof(Token));
    const std::size_t bytes = capacity * sizeof(Token);
    const bool huge = bytes >= kA2lHugePage;
    void* memory = nullptr;
    if (huge)
    {
        // aligned_alloc expects a size that is a multiple of the alignment.
        const std::size_t rounded = (bytes + kA2lHugePage - 1) / kA2lHugePage * kA2lHugePage;
        memory = std::aligned_alloc(kA2lHugePage, rounded);
        if (memory)
            ::madvise(memory, rounded, MADV_HUGEPAGE);
    }
    else
        memory = std::malloc(bytes);
    if (!memory)
        throw std::bad_alloc();
    m_chunks.push_back({static_cast<Token*>(memory), capacity, huge});
    m_used = 0;
}

Token* TokenArena::allocate()
{
    if (m_free)
    {
        Token* token = m_free;
        m_free = token->m_next;
        token->m_next = nullptr;
        return token;
    }
    if (m_chunks.empty() || m_used == m_chunks.back().capacity)
        addChunk();
    return new (m_chunks.back().tokens + m_used++) Token();
}

void TokenArena::release(Token* token)
{
    token->~Token();
    // Released slots stay constructed, so clear can destroy each slot handed out without knowing
    // which are free.
    new (token) Token();
    token->m_next = m_free;
    m_free = token;
}

void TokenArena::clear()
{
    for (std::size_t i = 0; i < m_chunks.size(); ++i)
    {
        const Chunk& chunk = m_chunks[i];
        const std::size_t constructed = i + 1 == m_chunks.size() ? m_used : chunk.capacity;
        std::destroy_n(chunk.tokens, constructed);
        std::free(chunk.tokens);
    }
    m_chunks.clear();
    m_used = 0;
    m_free = nullptr;
}

} // namespace A2L
