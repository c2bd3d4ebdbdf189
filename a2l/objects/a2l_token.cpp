#include "a2l_token.h"

#include "a2l_token_arena.h"

namespace A2L
{

TokenArena& Token::arena() const
{
    return TokenArena::of(this);
}

Token* Token::linkedNext() const
{
    return arena().extraOf(this).next;
}

Token* Token::linkedPrev() const
{
    return arena().extraOf(this).prev;
}

const char* Token::rawApart() const
{
    return arena().extraOf(this).raw;
}

std::uint32_t Token::rawSizeApart() const
{
    return arena().extraOf(this).rawSize;
}

int Token::lead() const
{
    return m_flags & kOwnRaw ? arena().extraOf(this).lead : usualLead(kind());
}

int Token::trail() const
{
    return m_flags & kOwnRaw ? arena().extraOf(this).trail : usualTrail(kind());
}

const char* Token::first() const
{
    const char* raw = rawFirst();
    return raw ? raw + lead() : nullptr;
}

const char* Token::last() const
{
    const char* raw = rawFirst();
    return raw ? raw + rawSize() - trail() : nullptr;
}

const char* Token::rawLast() const
{
    const char* raw = rawFirst();
    return raw ? raw + rawSize() : nullptr;
}

std::string_view Token::textApart() const
{
    if (m_flags & kOwnText)
        return arena().extraOf(this).text;
    const auto kind = static_cast<Symbol>(m_kind);
    if ((m_flags & kMade) || kind == Symbol::block_comment || kind == Symbol::line_comment)
        return {};
    const TokenArena::Extra& own = arena().extraOf(this);
    return std::string_view(own.raw + own.lead, own.rawSize - own.lead - own.trail);
}

void Token::setKind(Symbol kind)
{
    // The source bytes keep the cut they were read with.
    const Symbol read = this->kind();
    if (!(m_flags & (kMade | kOwnRaw)) &&
        (usualLead(read) != usualLead(kind) || usualTrail(read) != usualTrail(kind)))
        arena().placeRaw(this, rawFirst(), m_size, usualLead(read), usualTrail(read), true);
    m_kind = static_cast<std::uint8_t>(kind);
    m_flags |= kEdited;
}

void Token::assignText(std::string_view text)
{
    arena().extra(this).text.assign(text);
    m_flags |= kOwnText;
}

} // namespace A2L
