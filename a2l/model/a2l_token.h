#pragma once
// One token of a document's token list: its kind, the source bytes it was read from, and the
// text the model gives it. Tokens live in the document's arena and are linked both ways.
#include "a2l_symbol.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace A2L
{

class Token
{
public:
    Token() = default;
    ~Token() { dropText(); }
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;

    Symbol kind() const { return static_cast<Symbol>(m_kind); }
    Token* prev() const { return m_prev; }
    Token* next() const { return m_next; }

    // The token's text as read: the word after the slash of "/begin", the content between the
    // quotes of a string (an include path keeps its blanks and quotes, its name is its text);
    // null for tokens made by the writer.
    const char* first() const { return rawFirst() ? rawFirst() + m_lead : nullptr; }
    const char* last() const { return rawFirst() ? rawFirst() + m_rawSize - m_trail : nullptr; }
    // Every byte the token was read from; null for tokens made by the writer.
    const char* rawFirst() const { return m_hasText ? m_owned->raw : m_raw; }
    const char* rawLast() const { return rawFirst() ? rawFirst() + m_rawSize : nullptr; }

    // The owned text when set or when the token is a string (its decoded value), else the view
    // from first to last. Comments carry no text.
    std::string_view text() const
    {
        if (m_hasText)
            return m_owned->text;
        const auto kind = static_cast<Symbol>(m_kind);
        if (!m_raw || kind == Symbol::block_comment || kind == Symbol::line_comment)
            return {};
        return std::string_view(m_raw + m_lead, m_rawSize - m_lead - m_trail);
    }
    bool equals(std::string_view text) const { return this->text() == text; }
    // Gives the token a new text; it is then written from the text, not from its source bytes.
    void setText(std::string_view text)
    {
        assignText(text);
        m_edited = true;
    }
    void setKind(Symbol kind)
    {
        m_kind = static_cast<std::uint8_t>(kind);
        m_edited = true;
    }
    // Whether the writer made or changed the token since it was read.
    bool edited() const { return m_edited || !rawFirst(); }

    // Comments, include directives, end-of-include markers and white space.
    bool isTrivia() const
    {
        const auto kind = static_cast<Symbol>(m_kind);
        return kind >= Symbol::block_comment && kind <= Symbol::whitespace;
    }

private:
    friend class Document;
    friend class TokenArena;

    // The few tokens with a text of their own keep it beside their source bytes, out of line, so
    // that the millions of others take no word for it.
    struct OwnedText
    {
        const char* raw;
        std::string text;
    };

    // Sets the own text without marking the token edited.
    void assignText(std::string_view text);
    void dropText();

    Token* m_prev = nullptr;
    Token* m_next = nullptr;
    union
    {
        const char* m_raw = nullptr;
        OwnedText* m_owned;
    };
    std::uint32_t m_rawSize = 0;
    std::uint8_t m_kind = 0;
    std::uint8_t m_lead = 0;
    std::uint8_t m_trail = 0;
    bool m_edited : 1 = false;
    bool m_hasText : 1 = false;
};

// Files of millions of tokens are held whole.
static_assert(sizeof(Token) <= 32);

} // namespace A2L
