#pragma once
// The memory of a document's tokens: chunks that grow with the list, the large ones in huge
// pages, so that files of millions of tokens are held without a page fault per few tokens.
#include "a2l_token.h"

#include <cstddef>
#include <vector>

namespace A2L
{

class TokenArena
{
public:
    TokenArena() = default;
    ~TokenArena() { clear(); }
    TokenArena(const TokenArena&) = delete;
    TokenArena& operator=(const TokenArena&) = delete;

    // A new empty token.
    Token* allocate();
    // Takes back a token no longer linked.
    void release(Token* token);
    // Destroys every token.
    void clear();

private:
    struct Chunk
    {
        Token* tokens;
        std::size_t capacity;
        bool huge;
    };

    void addChunk();

    std::vector<Chunk> m_chunks;
    std::size_t m_used = 0;
    Token* m_free = nullptr;
};

} // namespace A2L
