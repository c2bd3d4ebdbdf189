/*
 * Keeps a source text as a doubly linked list of tokens that can be edited and turned back into
 * text. loadRoot empties the list and opens the sources, appendRead adds tokens that point at
 * source bytes, and insertBefore and remove change the list. render then walks it, copying
 * untouched bytes as they were read and spelling edited or new tokens from their kind and text.
 * Since tokens hold plain pointers into the sources, the list has to be emptied before the sources
 * are closed.
 */
#include "a2l_document.h"

#include "a2l_huge_pages.h"

#include <algorithm>
#include <functional>

namespace A2L
{
namespace
{

// Turns a decoded value back into its quoted form: the three characters a"b come out as "a\"b".
// Bytes outside the five escaped ones pass through unchanged.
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

// Spells a token without its source bytes. The text of a begin or end token is the word without
// its slash, so the slash has to come from here; an include path is quoted but not escaped.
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
        // Relies on the punctuation kinds lying next to each other in Symbol, from semicolon to
        // tilde. They are spelled from the kind, as an inserted one may have no text.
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
    // Destroys the tokens, so pointers to them kept elsewhere, such as Object::firstToken, are
    // dangling afterwards.
    m_tokens.clear();
    m_head = m_tail = nullptr;
    m_count = 0;
}

void Document::link(Token* token, Token* before)
{
    // A null before appends. The token's own links come first, because before->m_prev is
    // overwritten below: putting B between A and C takes A from C, then points A and C at B.
    token->m_next = before;
    token->m_prev = before ? before->m_prev : m_tail;
    (token->m_prev ? token->m_prev->m_next : m_head) = token;
    (before ? before->m_prev : m_tail) = token;
    ++m_count;
}

Token* Document::appendRead(Symbol kind, const SourceView& raw, const SourceView& view,
                            const std::string& value)
{
    Token* token = m_tokens.allocate();
    token->m_kind = static_cast<std::uint8_t>(kind);
    token->m_raw = raw.first();
    token->m_rawSize = static_cast<std::uint32_t>(raw.size());
    // std::less orders pointers even when they point into different buffers, where a plain < gives
    // no dependable answer.
    const std::less<const char*> before;
    const bool viewInRaw =
        raw.first() && !before(view.first(), raw.first()) && !before(raw.last(), view.last());
    const bool comment = kind == Symbol::block_comment || kind == Symbol::line_comment;
    if (!comment && kind != Symbol::include_path && viewInRaw && view.first() - raw.first() <= 0xFF &&
        raw.last() - view.last() <= 0xFF)
    {
        // The margins are kept in one byte each. For "abc" with its quotes the raw size is 5 and
        // the view 3, so lead and trail are both 1.
        token->m_lead = static_cast<std::uint8_t>(view.first() - raw.first());
        token->m_trail = static_cast<std::uint8_t>(raw.last() - view.last());
    }
    else if (!comment && !viewInRaw)
    {
        // Without source bytes around it the view itself is what was read.
        token->m_raw = view.first();
        token->m_rawSize = static_cast<std::uint32_t>(view.size());
    }
    // Strings take a text of their own just where the source spells the value differently, as with
    // escapes. This has to follow the raw and margin fields, which text() reads and assignText
    // carries over; the token does not count as edited.
    if (kind == Symbol::include_path || (kind == Symbol::string && value != token->text()))
        token->assignText(value);
    link(token, nullptr);
    return token;
}

Token* Document::insertBefore(Token* before, Symbol kind, std::string_view text)
{
    Token* token = m_tokens.allocate();
    // With no source bytes set, rawFirst() stays null, which is how render knows to spell the
    // token out.
    token->m_kind = static_cast<std::uint8_t>(kind);
    if (!text.empty() || kind == Symbol::string)
        token->assignText(text);
    link(token, before);
    return token;
}

Token* Document::remove(Token* token)
{
    // Read before the release, which reuses m_next for the arena's free list. Returning it lets a
    // caller go on walking while it removes.
    Token* next = token->m_next;
    (token->m_prev ? token->m_prev->m_next : m_head) = next;
    (next ? next->m_prev : m_tail) = token->m_prev;
    --m_count;
    m_tokens.release(token);
    return next;
}

std::int32_t Document::loadRoot(const std::string& path)
{
    // Tokens point into the sources.
    clear();
    m_sources.clear();
    return m_sources.open(path).code;
}

// The first white space token with a line break decides for the document: in " \r\n" the \n
// directly follows the \r, giving "\r\n". Without a break m_newline keeps its value.
void Document::detectNewline()
{
    for (const Token* token = m_head; token; token = token->m_next)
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
    // The binary search needs m_enumClasses sorted by name. It yields the first entry not below
    // the name, hence the equality test afterwards.
    const auto found =
        std::lower_bound(m_enumClasses.begin(), m_enumClasses.end(), name,
                         [](const EnumClass& entry, std::string_view text) { return entry.name < text; });
    return found != m_enumClasses.end() && found->name == name ? found->table : nullptr;
}

std::string Document::render() const
{
    // Source 0 is the root file, and text read from other sources is left out of the result.
    const Source* root = m_sources.size() > 0 ? &m_sources[0] : nullptr;
    const char* rootFirst = root ? root->begin() : nullptr;
    const char* rootLast = root ? root->end() : nullptr;
    const std::less_equal<const char*> notAfter;
    std::string out;
    out.reserve(static_cast<std::size_t>(rootLast - rootFirst));
    // Comes after reserve, so the buffer exists, and before its pages are written.
    adviseHugePages(out.data(), out.capacity());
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
    for (const Token* token = m_head; token; token = token->m_next)
    {
        // A token made by the writer belongs to the file of the read token before it.
        const char* raw = token->rawFirst();
        // The common case first: an unedited token right after the run, so in the same source.
        if (raw && raw == runLast && runFirst && !token->m_edited)
        {
            // Tokens covering bytes 0-6, 6-7 and 7-10 end up as one copy of 10 bytes. A removed
            // token leaves a gap, so the next one fails the test above and starts a new run.
            runLast = raw + token->m_rawSize;
            inRoot = true;
            continue;
        }
        if (raw)
            inRoot = root && notAfter(rootFirst, raw) && notAfter(raw, rootLast);
        // Skipping does not flush, so the run can go on if the root continues right where it
        // stopped.
        if (!inRoot)
            continue;
        if (token->m_edited || !raw)
        {
            // The pending source bytes precede this token and must go out first.
            flush();
            appendA2lTokenByKind(out, *token);
        }
        else
        {
            flush();
            runFirst = raw;
            runLast = raw + token->m_rawSize;
        }
    }
    flush();
    return out;
}

} // namespace A2L
