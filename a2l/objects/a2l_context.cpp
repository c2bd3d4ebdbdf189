/*
 * Walks a document's token list with one cursor, either to parse it or to write a model back into
 * it. Parse operations pass the expected token and return it, or report and leave the cursor on
 * the offending one. Write operations pass tokens that are already there and insert only what is
 * absent, so text that was read keeps its form. Insertions share `state`, the separator still
 * owed, and `indentation`, which indent() and dedent() must change in pairs.
 */
#include "a2l_context.h"

#include "a2l_object.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace A2L
{
namespace
{

// Anything that is not a digit or letter gives 99, above every base up to 36, so the single test
// against the base also ends the number. For example 'f' gives 15 and 'x' 33.
int a2lDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// Whether the token was read right after `first` or after one trivia token after it, as a
// block's closing name is.
bool isA2lMadeRightAfter(const Token* first, const Token* token)
{
    // Goes by the order in which tokens were made, not by the list's links, and reads no text.
    const Token* after = TokenArena::following(first);
    return after == token || (after && TokenArena::following(after) == token);
}

bool isA2lBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

Context::Context(Document& document) : document(&document), cursor(document.head()) {}

Context Context::forWriting(Document& document)
{
    Context context(document);
    context.state = kNewLine;
    // The indentation begins with the line break, so one white space token both breaks the line
    // and indents: "\n" at the top, "\n  " one level down. The line break is copied here, so it
    // has to be settled before writing starts.
    context.indentation = document.newline();
    context.indentUnit = "  ";
    return context;
}

void Context::skipTrivia()
{
    while (cursor && cursor->isTrivia())
        cursor = cursor->next();
}

Symbol Context::cursorKind() const
{
    return cursor ? cursor->kind() : Symbol::end;
}

std::string_view Context::peekKeyword()
{
    skipTrivia();
    if (!cursor)
        return {};
    if (cursor->kind() == Symbol::ident)
        return cursor->text();
    if (cursor->kind() != Symbol::begin)
        return {};
    // Looks ahead without moving the cursor off "/begin", which the block's own parse still has to
    // consume.
    const Token* keyword = nextSignificant(cursor->next());
    return keyword && keyword->kind() == Symbol::ident ? keyword->text() : std::string_view();
}

Token* Context::expect(Symbol kind)
{
    skipTrivia();
    if (cursorKind() == kind)
    {
        Token* token = cursor;
        // The end of the list also reads as Symbol::end, so expecting an end there matches with a
        // null cursor: null is returned and nothing is reported.
        if (cursor)
            cursor = cursor->next();
        return token;
    }
    // Set before reporting, so the failure is recorded even when the reporter throws.
    state = kUnexpectedSymbol;
    report(kUnexpectedSymbol,
           std::string("Expected ") + to_string(kind) + ", got symbol: " + to_string(cursorKind()));
    return nullptr;
}

Token* Context::expectKeyword(std::string_view text)
{
    skipTrivia();
    if (cursorKind() != Symbol::ident)
        return expect(Symbol::ident);
    if (!cursor->equals(text))
    {
        report(3005, std::string(text));
        return nullptr;
    }
    Token* token = cursor;
    cursor = cursor->next();
    return token;
}

Token* Context::expectClosingName(const Token* endToken, std::string_view name)
{
    Token* closing = expectKeyword(name);
    // `endToken` is null when the list ran out before an "/end"; the name then stays unmarked and
    // is compared when written.
    if (closing && endToken)
        closing->noteNameChecked();
    return closing;
}

Token* Context::expectNumber()
{
    // True only for a decimal or hex token, so the cursor is not null here.
    if (atNumber())
    {
        Token* token = cursor;
        cursor = cursor->next();
        return token;
    }
    state = kUnexpectedSymbol;
    report(kUnexpectedSymbol, std::string("Expected number, got symbol: ") + to_string(cursorKind()));
    return nullptr;
}

bool Context::atIdent()
{
    skipTrivia();
    return cursorKind() == Symbol::ident;
}

bool Context::atNumber()
{
    skipTrivia();
    return cursorKind() == Symbol::decimal || cursorKind() == Symbol::hex;
}

Token* Context::skipToEnd(std::string_view name)
{
    // The search starts with the token at the cursor and passes the ends of blocks with other
    // names. The cursor is left on the "/end" itself, and does not move when none is found.
    for (Token* token = cursor; token; token = token->next())
    {
        if (token->kind() != Symbol::end)
            continue;
        const Token* keyword = nextSignificant(token->next());
        if (keyword && keyword->kind() == Symbol::ident && keyword->equals(name))
        {
            cursor = token;
            return token;
        }
    }
    return nullptr;
}

void Context::reportUnexpected(std::int32_t code)
{
    reportUnexpectedAt(cursor, code);
}

void Context::reportUnexpectedAt(const Token* token, std::int32_t code)
{
    const Symbol kind = token ? token->kind() : Symbol::end;
    const std::string_view text = token ? token->text() : std::string_view();
    reportAt(token, code, std::string("symbol: ") + to_string(kind) + ", value: " + std::string(text));
}

void Context::report(std::int32_t code, std::string message)
{
    reportAt(cursor, code, std::move(message));
}

void Context::reportAt(const Token* token, std::int32_t code, std::string message)
{
    Reporter* reporter = document->reporter();
    if (!reporter)
        return;
    const Location location = token ? document->sources().locate(token->rawFirst()) : endOfText();
    reporter->report(makeDiagnostic(code, location, std::move(message)));
}

Location Context::endOfText() const
{
    // Tokens without source bytes, such as inserted ones, and empty ones have no place to name.
    // rawLast() is one past the last byte, hence the minus one.
    for (const Token* token = document->tail(); token; token = token->prev())
        if (token->rawFirst() && token->rawLast() != token->rawFirst())
            return document->sources().locate(token->rawLast() - 1);
    return Location();
}

std::int64_t Context::parseInteger(std::string_view text, int base)
{
    text = text.substr(0, 63);
    // Looks at the very first characters: "0x1F" selects 16, but a blank or sign in front selects
    // 10.
    if (base == 0)
        base = text.starts_with("0x") ? 16 : 10;
    std::size_t at = 0;
    while (at < text.size() && isA2lBlank(text[at]))
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    const std::string_view rest = text.substr(at);
    // The prefix is passed only when a hex digit follows. For "0x" alone the "0" is read as the
    // number and the "x" ends it, giving 0.
    if (base == 16 && (rest.starts_with("0x") || rest.starts_with("0X")) && rest.size() > 2 &&
        a2lDigitValue(rest[2]) < 16)
        at += 2;
    // Accumulates the magnitude; the C library saturates at either end.
    std::uint64_t magnitude = 0;
    bool overflow = false;
    // Stops at the first character that is no digit of the base, so "12ab" in base 10 gives 12 and
    // a text without digits gives 0.
    for (; at < text.size() && a2lDigitValue(text[at]) < base; ++at)
    {
        const auto digit = static_cast<std::uint64_t>(a2lDigitValue(text[at]));
        // Tested before multiplying, since the unsigned product would wrap unnoticed. In base 10,
        // 1844674407370955161 still takes a 5, which reaches the maximum exactly, but not a 6.
        if (magnitude >
            (std::numeric_limits<std::uint64_t>::max() - digit) / static_cast<std::uint64_t>(base))
            overflow = true;
        else
            magnitude = magnitude * static_cast<std::uint64_t>(base) + digit;
    }
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The negative side reaches one further, to kMax + 1. Negating in unsigned arithmetic avoids
    // signed overflow for that value, which converts to the minimum.
    if (negative)
        return overflow || magnitude > kMax + 1 ? std::numeric_limits<std::int64_t>::min()
                                                : static_cast<std::int64_t>(0 - magnitude);
    return overflow || magnitude > kMax ? std::numeric_limits<std::int64_t>::max()
                                        : static_cast<std::int64_t>(magnitude);
}

std::string Context::formatInteger(std::int32_t value)
{
    return std::to_string(value);
}

const Token* Context::nextSignificant(const Token* from) const
{
    while (from && from->isTrivia())
        from = from->next();
    return from;
}

void Context::writeKeyword(Object& object, std::string_view name)
{
    // An object that already has its token is only passed; its text is neither compared nor
    // changed.
    if (object.firstToken)
        cursor = object.firstToken->next();
    else
        object.setFirstToken(insertToken(Symbol::ident, name, kNewLine));
    state = kNewLine;
    indent();
}

void Context::writeBeginBlock(Object& object, std::string_view name)
{
    if (object.firstToken)
    {
        cursor = object.firstToken->next();
        const Token* keyword = nextSignificant(cursor);
        if (keyword && keyword->kind() == Symbol::ident)
            cursor = keyword->next();
    }
    else
    {
        // The blank keeps "/begin" and the name on one line.
        object.setFirstToken(insertToken(Symbol::begin, {}, kBlank));
        insertToken(Symbol::ident, name, kNewLine);
    }
    state = kNewLine;
    indent();
}

void Context::writeEndBlock(std::string_view name, Token* endToken)
{
    // Comes first so that an inserted "/end" lines up with its "/begin".
    dedent();
    const Token* end = endToken ? endToken : nextSignificant(cursor);
    const Token* keyword = end && end->kind() == Symbol::end ? nextSignificant(end->next()) : nullptr;
    if (endToken)
    {
        cursor = endToken->next();
        // The name parse checked, still where it was read after its "/end": reading its text
        // again would cost a cache miss per block.
        const Token* closing = nextSignificant(cursor);
        // The mark alone does not tell whose name it is; the place right after this "/end" does.
        // Otherwise the text is compared, and the name inserted if it differs.
        if (closing && closing->nameChecked() && isA2lMadeRightAfter(endToken, closing))
            cursor = closing->next();
        else
            passOrInsertIdent(name, kNewLine);
    }
    else if (keyword && keyword->kind() == Symbol::ident && keyword->equals(name))
        cursor = keyword->next();
    else
    {
        // An "/end" with another name does not close this block, so it stays where it is, after
        // the inserted pair.
        insertToken(Symbol::end, {}, kBlank);
        insertToken(Symbol::ident, name, kNewLine);
    }
    state = kNewLine;
}

void Context::dedent()
{
    // The line break is never cut off: with "\r\n" and a unit of two blanks, "\r\n  " shrinks to
    // "\r\n" and then stays. A parse context has an empty unit, so nothing changes.
    const std::size_t floor = document->newline().size();
    if (!indentUnit.empty() && indentation.size() >= floor + indentUnit.size() &&
        std::equal(indentUnit.begin(), indentUnit.end(),
                   indentation.end() - static_cast<std::ptrdiff_t>(indentUnit.size())))
        indentation.resize(indentation.size() - indentUnit.size());
}

Token* Context::insertToken(Symbol kind, std::string_view text, std::int32_t separatorAfter)
{
    const Token* before = cursor ? cursor->prev() : document->tail();
    // No separator is needed at the start of the list or after existing white space.
    if (before && before->kind() != Symbol::whitespace && state != kNothing)
        document->insertBefore(cursor, Symbol::whitespace,
                               state == kBlank ? " " : std::string_view(indentation));
    Token* token = document->insertBefore(cursor, kind, text);
    // Only noted, and written by the next insertion, so nothing trails the last token. The cursor
    // stays behind the new token, which keeps successive insertions in order.
    state = separatorAfter;
    return token;
}

void Context::writeTerminal(Object& object, Symbol kind, std::string_view text, std::int32_t separatorAfter)
{
    if (object.firstToken)
    {
        cursor = object.firstToken->next();
        state = kNewLine;
        return;
    }
    // Linked, so that writing the model again passes over the new token.
    object.setFirstToken(insertToken(kind, text, separatorAfter));
}

void Context::writeSymbol(Symbol kind, std::int32_t separatorAfter)
{
    const Token* next = nextSignificant(cursor);
    // Only the kind is compared; trivia before the symbol is passed with it.
    if (next && next->kind() == kind)
    {
        cursor = next->next();
        return;
    }
    insertToken(kind, {}, separatorAfter);
}

void Context::passOrInsertIdent(std::string_view text, std::int32_t separatorAfter)
{
    // A different ident is not replaced: the new one goes in at the cursor, ahead of it.
    const Token* next = nextSignificant(cursor);
    if (next && next->kind() == Symbol::ident && next->equals(text))
        cursor = next->next();
    else
        insertToken(Symbol::ident, text, separatorAfter);
}

void Context::writeAmlHead(std::string_view keyword, std::string_view name)
{
    passOrInsertIdent(keyword, kBlank);
    // Unnamed types go straight from the keyword to the brace.
    if (!name.empty())
        passOrInsertIdent(name, kBlank);
    writeSymbol(Symbol::lbrace);
    indent();
}

void Context::writeCloseBrace()
{
    // Undoes the indent() of writeAmlHead first, so the brace lines up with the head.
    dedent();
    writeSymbol(Symbol::rbrace);
}

} // namespace A2L
