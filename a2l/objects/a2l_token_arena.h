#pragma once
// The memory of a document's tokens: 64 KiB chunks, each headed by the base its tokens' source
// offsets count from, taken in blocks that grow with the list. A token finds its chunk from its
// own address. What few tokens have (an own text, a link out of
// the order they were made in, source bytes that do not fit the token) is kept in a side table.
#include "a2l_token.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace A2L
{

class TokenArena
{
public:
    struct Extra
    {
        const char* raw = nullptr;
        std::uint32_t rawSize = 0;
        std::uint8_t lead = 0;
        std::uint8_t trail = 0;
        Token* next = nullptr;
        Token* prev = nullptr;
        std::string text;
    };

    TokenArena() = default;
    ~TokenArena() { clear(); }
    TokenArena(const TokenArena&) = delete;
    TokenArena& operator=(const TokenArena&) = delete;

    // A new empty token after every other.
    Token* allocate()
    {
        if (!m_current || m_current->used == m_current->capacity)
            addChunk();
        return new (m_current->tokens() + m_current->used++) Token();
    }
    // Destroys every token.
    void clear();

    // Gives a token its source bytes, in the side table when `apart` or when they do not fit the
    // token; none makes it a token of the writer's.
    void placeRaw(Token* token, const char* raw, std::size_t size, int lead, int trail, bool apart = false)
    {
        const char* base = TokenChunk::of(token)->base;
        const std::intptr_t offset =
            reinterpret_cast<std::intptr_t>(raw) - reinterpret_cast<std::intptr_t>(base);
        const Symbol kind = token->kind();
        if (!apart && raw && base && offset >= INT32_MIN && offset <= INT32_MAX && size < UINT16_MAX &&
            lead == Token::usualLead(kind) && trail == Token::usualTrail(kind) &&
            size >= static_cast<std::size_t>(lead + trail))
        {
            token->m_offset = static_cast<std::int32_t>(offset);
            token->m_size = static_cast<std::uint16_t>(size);
            return;
        }
        placeRawApart(token, raw, size, lead, trail, apart);
    }

    // The tokens made just after and just before, or null.
    static Token* following(const Token* token) { return token->madeAfter(); }
    static Token* preceding(const Token* token) { return token->madeBefore(); }
    static TokenArena& of(const Token* token) { return *TokenChunk::of(token)->arena; }

    Extra& extra(const Token* token) { return m_extras[token]; }
    const Extra& extraOf(const Token* token) const { return m_extras.find(token)->second; }
    void dropExtra(const Token* token) { m_extras.erase(token); }

private:
    using Chunk = TokenChunk;

    void placeRawApart(Token* token, const char* raw, std::size_t size, int lead, int trail, bool apart);
    void addChunk();
    void addBlock();

    struct Block
    {
        void* memory;
        std::size_t bytes;
    };

    std::vector<Block> m_blocks;
    Chunk* m_current = nullptr;
    // The chunks of the newest block not yet begun.
    char* m_spare = nullptr;
    std::size_t m_spareChunks = 0;
    std::size_t m_blockChunks = 0;
    std::unordered_map<const Token*, Extra> m_extras;
};

} // namespace A2L
