#include "a2l_document.h"

#include "a2l_page_filling.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace A2L
{
namespace
{

constexpr std::size_t kRenderFillingBytes = std::size_t(4) << 20;

void appendA2lQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text)
    {
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    out += '"';
}

void appendA2lTokenByKind(std::string& out, const Token& token)
{
    switch (token.kind())
    {
    case Symbol::begin:
        out += "/begin";
        break;
    case Symbol::end:
        out += "/end";
        break;
    case Symbol::include:
        out += "/include";
        break;
    case Symbol::string:
        appendA2lQuoted(out, token.text());
        break;
    case Symbol::include_path:
        out += '"';
        out += token.text();
        out += '"';
        break;
    case Symbol::block_comment:
    case Symbol::line_comment:
    case Symbol::end_include:
        break;
    default:
        if (token.kind() >= Symbol::semicolon && token.kind() <= Symbol::tilde)
            out += to_string(token.kind());
        else
            out += token.text();
    }
}

} // namespace

Document::Document() = default;

Document::~Document() = default;

void Document::clear()
{
    m_tokens.clear();
    m_head = m_tail = nullptr;
    m_count = 0;
}

void Document::setNext(Token* token, Token* next)
{
    if (TokenArena::following(token) != next)
    {
        m_tokens.extra(token).next = next;
        token->m_flags |= Token::kOwnNext;
    }
    else
        token->m_flags &= ~Token::kOwnNext;
}

void Document::setPrev(Token* token, Token* prev)
{
    if (TokenArena::preceding(token) != prev)
    {
        m_tokens.extra(token).prev = prev;
        token->m_flags |= Token::kOwnPrev;
    }
    else
        token->m_flags &= ~Token::kOwnPrev;
}

void Document::link(Token* token, Token* before)
{
    Token* made = TokenArena::preceding(token);
    // Reading appends in the order of making: nothing to note.
    if (!before && made == m_tail && (!made || !(made->m_flags & Token::kOwnNext)))
    {
        if (!made)
            m_head = token;
        m_tail = token;
        ++m_count;
        return;
    }
    Token* after = before ? before->prev() : m_tail;
    // The token made before this one ended the order of making; unless it is the new token's
    // predecessor, it keeps the successor it had.
    if (made && made != after && !(made->m_flags & Token::kOwnNext))
    {
        m_tokens.extra(made).next = nullptr;
        made->m_flags |= Token::kOwnNext;
    }
    setPrev(token, after);
    setNext(token, before);
    if (after)
        setNext(after, token);
    else
        m_head = token;
    if (before)
        setPrev(before, token);
    else
        m_tail = token;
    ++m_count;
}

Token* Document::appendRead(Symbol kind, const SourceView& raw, const SourceView& view,
                            const std::string& value)
{
    // Most tokens: no value, the view cut from the source bytes as the kind usually is, and the
    // place right after the tail in its chunk.
    if (kind != Symbol::string && kind != Symbol::include_path && raw.first() &&
        view.first() == raw.first() + Token::usualLead(kind) && view.last() == raw.last() &&
        kind != Symbol::block_comment && kind != Symbol::line_comment && m_tail)
    {
        Token* token = m_tokens.allocate();
        token->m_kind = static_cast<std::uint8_t>(kind);
        m_tokens.placeRaw(token, raw.first(), raw.size(), Token::usualLead(kind), 0);
        if (m_tail + 1 == token && !(m_tail->m_flags & Token::kOwnNext))
        {
            m_tail = token;
            ++m_count;
        }
        else
            link(token, nullptr);
        return token;
    }
    const char* rawFirst = raw.first();
    std::size_t rawSize = raw.size();
    int lead = 0;
    int trail = 0;
    const std::less<const char*> before;
    const bool viewInRaw =
        raw.first() && !before(view.first(), raw.first()) && !before(raw.last(), view.last());
    const bool comment = kind == Symbol::block_comment || kind == Symbol::line_comment;
    if (!comment && kind != Symbol::include_path && viewInRaw && view.first() - raw.first() <= 0xFF &&
        raw.last() - view.last() <= 0xFF)
    {
        lead = static_cast<int>(view.first() - raw.first());
        trail = static_cast<int>(raw.last() - view.last());
    }
    else if (!comment && !viewInRaw)
    {
        // Without source bytes around it the view itself is what was read.
        rawFirst = view.first();
        rawSize = view.size();
    }
    Token* token = m_tokens.allocate();
    token->m_kind = static_cast<std::uint8_t>(kind);
    m_tokens.placeRaw(token, rawFirst, rawSize, lead, trail);
    if (kind == Symbol::include_path || (kind == Symbol::string && value != token->text()))
        token->assignText(value);
    // The common case: the token follows the tail in its chunk, in the order of making.
    if (m_tail && m_tail + 1 == token && !(m_tail->m_flags & Token::kOwnNext))
    {
        m_tail = token;
        ++m_count;
        return token;
    }
    link(token, nullptr);
    return token;
}

Token* Document::insertBefore(Token* before, Symbol kind, std::string_view text)
{
    Token* token = m_tokens.allocate();
    token->m_kind = static_cast<std::uint8_t>(kind);
    token->m_flags |= Token::kMade;
    if (!text.empty() || kind == Symbol::string)
        token->assignText(text);
    link(token, before);
    return token;
}

Token* Document::remove(Token* token)
{
    Token* prev = token->prev();
    Token* next = token->next();
    if (prev)
        setNext(prev, next);
    else
        m_head = next;
    if (next)
        setPrev(next, prev);
    else
        m_tail = prev;
    --m_count;
    // The token stays in the arena, out of the list, without what it owned.
    m_tokens.dropExtra(token);
    token->m_flags = Token::kMade;
    token->m_kind = static_cast<std::uint8_t>(Symbol::undefined);
    return next;
}

std::int32_t Document::loadRoot(const std::string& path)
{
    // Tokens point into the sources.
    clear();
    m_sources.clear();
    return m_sources.open(path).code;
}

void Document::tellProgress(const Token* reached, double from, double span) const
{
    const char* position = reached ? reached->rawFirst() : nullptr;
    if (position == nullptr || m_sources.size() == 0)
        return;
    // Tokens of included files tell nothing: their bytes lie outside the root file.
    const Source& root = m_sources[0];
    if (!root.contains(position) || root.end() == root.begin())
        return;
    m_progress(from + span * static_cast<double>(position - root.begin()) /
                          static_cast<double>(root.end() - root.begin()));
}

void Document::detectNewline()
{
    for (const Token* token = m_head; token; token = token->next())
    {
        if (token->kind() != Symbol::whitespace)
            continue;
        const std::string_view text = token->text();
        const auto cr = text.find('\r');
        const auto lf = text.find('\n');
        if (cr == std::string_view::npos && lf == std::string_view::npos)
            continue;
        if (cr == std::string_view::npos)
            m_newline = "\n";
        else
            m_newline = lf == cr + 1 ? "\r\n" : "\r";
        return;
    }
}

EnumTable* Document::findEnumClass(std::string_view name) const
{
    const auto found =
        std::lower_bound(m_enumClasses.begin(), m_enumClasses.end(), name,
                         [](const EnumClass& entry, std::string_view text) { return entry.name < text; });
    return found != m_enumClasses.end() && found->name == name ? found->table : nullptr;
}

std::string Document::render() const
{
    const Source* root = m_sources.size() > 0 ? &m_sources[0] : nullptr;
    const char* rootFirst = root ? root->begin() : nullptr;
    const char* rootLast = root ? root->end() : nullptr;
    const std::less_equal<const char*> notAfter;
    std::string out;
    out.reserve(static_cast<std::size_t>(rootLast - rootFirst));
    // Large texts: another thread fills the fresh pages of the text while the tokens are walked.
    std::optional<PageFilling> filling;
    if (out.capacity() >= kRenderFillingBytes)
    {
        filling.emplace();
        PageFilling::fillAhead(out.data(), out.capacity());
    }
    // Tokens read one after the other are copied as one run of source bytes.
    const char* runFirst = nullptr;
    const char* runLast = nullptr;
    const auto flush = [&]
    {
        if (runFirst)
            out.append(runFirst, static_cast<std::size_t>(runLast - runFirst));
        runFirst = runLast = nullptr;
    };
    bool inRoot = true;
    constexpr std::uint8_t kApart = Token::kMade | Token::kOwnRaw | Token::kEdited | Token::kOwnNext;
    for (const Token* token = m_head; token; token = token->next())
    {
        // Tokens read one after the other in one chunk extend the run with their sizes alone.
        if (runFirst && !(token->m_flags & kApart))
        {
            TokenChunk* chunk = TokenChunk::of(token);
            const Token* last = chunk->tokens() + chunk->used - 1;
            const Token* first = token;
            while (token < last && !(token->m_flags & kApart) && chunk->base + token->m_offset == runLast)
                runLast += (token++)->m_size;
            if (token != first)
                inRoot = true;
        }
        // A token made by the writer belongs to the file of the read token before it.
        const char* raw = token->rawFirst();
        const bool edited = token->m_flags & Token::kEdited;
        // The common case first: an unedited token right after the run, so in the same source.
        if (raw && raw == runLast && runFirst && !edited)
        {
            runLast = raw + token->rawSize();
            inRoot = true;
            continue;
        }
        if (raw)
            inRoot = root && notAfter(rootFirst, raw) && notAfter(raw, rootLast);
        if (!inRoot)
            continue;
        if (edited || !raw)
        {
            flush();
            appendA2lTokenByKind(out, *token);
        }
        else
        {
            flush();
            runFirst = raw;
            runLast = raw + token->rawSize();
        }
    }
    flush();
    return out;
}

} // namespace A2L
