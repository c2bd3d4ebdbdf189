#pragma once
// One token of a document's token list: its kind, the source bytes it was read from, and the
// text the model gives it. Tokens live in the document's arena, in the order they were made;
// the list runs through them in that order unless a token was linked elsewhere.
#include "a2l_symbol.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace A2L
{

class Token;
class TokenArena;

// The head of the chunk of the arena a token lies in, found from the token's address.
struct TokenChunk
{
    static constexpr std::size_t kBytes = std::size_t(64) << 10;

    TokenArena* arena;
    // What the tokens' source offsets count from.
    const char* base;
    TokenChunk* next;
    TokenChunk* prev;
    std::uint32_t used;
    std::uint32_t capacity;

    static TokenChunk* of(const Token* token)
    {
        return reinterpret_cast<TokenChunk*>(reinterpret_cast<std::uintptr_t>(token) & ~(kBytes - 1));
    }
    Token* tokens() { return reinterpret_cast<Token*>(this + 1); }
};

class Token
{
public:
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;

    Symbol kind() const { return static_cast<Symbol>(m_kind); }
    Token* prev() const { return m_flags & kOwnPrev ? linkedPrev() : madeBefore(); }
    Token* next() const { return m_flags & kOwnNext ? linkedNext() : madeAfter(); }

    // The token's text as read: the word after the slash of "/begin", the content between the
    // quotes of a string (an include path keeps its blanks and quotes, its name is its text);
    // null for tokens made by the writer.
    const char* first() const;
    const char* last() const;
    // Every byte the token was read from; null for tokens made by the writer.
    const char* rawFirst() const
    {
        if (m_flags & (kMade | kOwnRaw))
            return m_flags & kMade ? nullptr : rawApart();
        return TokenChunk::of(this)->base + m_offset;
    }
    const char* rawLast() const;

    // The owned text when set or when the token is a string (its decoded value), else the view
    // from first to last. Comments carry no text.
    std::string_view text() const
    {
        if (m_flags & (kOwnText | kOwnRaw | kMade))
            return textApart();
        const auto kind = static_cast<Symbol>(m_kind);
        if (kind == Symbol::block_comment || kind == Symbol::line_comment)
            return {};
        const int lead = usualLead(kind);
        return std::string_view(TokenChunk::of(this)->base + m_offset + lead,
                                static_cast<std::size_t>(m_size - lead - usualTrail(kind)));
    }
    bool equals(std::string_view text) const { return this->text() == text; }
    // Gives the token a new text; it is then written from the text, not from its source bytes.
    void setText(std::string_view text)
    {
        assignText(text);
        m_flags |= kEdited;
    }
    void setKind(Symbol kind);
    // Whether the writer made or changed the token since it was read.
    bool edited() const { return (m_flags & (kEdited | kMade)) != 0; }
    // Whether parse found the text, unchanged since, equal to the name it expected there.
    bool nameChecked() const
    {
        return (m_flags & (kNameChecked | kEdited | kMade | kOwnText)) == kNameChecked;
    }
    void noteNameChecked() { m_flags |= kNameChecked; }

    // Comments, include directives, end-of-include markers and white space.
    bool isTrivia() const
    {
        const auto kind = static_cast<Symbol>(m_kind);
        return kind >= Symbol::block_comment && kind <= Symbol::whitespace;
    }

private:
    friend class Document;
    friend class TokenArena;

    // What only a few tokens have is kept beside the arena, so that the millions of others
    // take eight bytes each.
    enum Flag : std::uint8_t
    {
        kEdited = 1,
        // Made by the writer: no source bytes.
        kMade = 2,
        // Source bytes too far from the chunk's base, too many, or cut unlike the kind's usual.
        kOwnRaw = 4,
        kOwnText = 8,
        kOwnNext = 16,
        kOwnPrev = 32,
        kNameChecked = 64,
    };

    Token() = default;

    TokenArena& arena() const;
    const char* rawApart() const;
    // Sets the own text without marking the token edited.
    void assignText(std::string_view text);
    // The slash of "/begin", the quotes of a string.
    static int usualLead(Symbol kind)
    {
        return kind == Symbol::begin || kind == Symbol::end || kind == Symbol::include ||
               kind == Symbol::string;
    }
    static int usualTrail(Symbol kind) { return kind == Symbol::string; }
    // The tokens made just after and just before this one.
    Token* madeAfter() const
    {
        TokenChunk* chunk = TokenChunk::of(this);
        if (this + 1 < chunk->tokens() + chunk->used)
            return const_cast<Token*>(this + 1);
        return chunk->next && chunk->next->used ? chunk->next->tokens() : nullptr;
    }
    Token* madeBefore() const
    {
        TokenChunk* chunk = TokenChunk::of(this);
        if (this > chunk->tokens())
            return const_cast<Token*>(this - 1);
        return chunk->prev ? chunk->prev->tokens() + chunk->prev->used - 1 : nullptr;
    }
    Token* linkedNext() const;
    Token* linkedPrev() const;
    std::string_view textApart() const;
    std::uint32_t rawSize() const
    {
        if (m_flags & (kMade | kOwnRaw))
            return m_flags & kMade ? 0 : rawSizeApart();
        return m_size;
    }
    std::uint32_t rawSizeApart() const;
    int lead() const;
    int trail() const;

    // From the base of the token's chunk.
    std::int32_t m_offset = 0;
    std::uint16_t m_size = 0;
    std::uint8_t m_kind = 0;
    std::uint8_t m_flags = 0;
};

// Files of millions of tokens are held whole.
static_assert(sizeof(Token) == 8);

} // namespace A2L
