#pragma once
// Pull parser of the relaxed JSON of definition files. The caller asks for the construct it
// expects and gets true or false; `step` walks any document one token at a time. The first
// error stops the parser: afterwards reads answer false and the end calls true.
#include "ulvo_json_lexer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ulvo::parsers::lang_jsonx
{

// Objects and arrays nested deeper than this are refused with a syntax error.
inline constexpr std::size_t kMaxNesting = 512;

class Parser
{
public:
    // Without a reporter errors are thrown.
    explicit Parser(SourceStack& source, Reporter* reporter = nullptr);

    void setThrowing(bool throwing) { m_lexer.setThrowing(throwing); }
    // Reads the first two tokens; every other call but the scope queries needs it first.
    void start();

    bool beginObject();
    bool beginArray();
    bool endObject();
    bool endArray();
    bool readKey(const std::string& name);
    bool readAnyKey();
    // A scalar of exactly that symbol.
    bool readValueOf(Symbol symbol);
    bool readNull();
    bool readNumber();
    // A scalar, or the beginning of an array or object.
    bool readValue();
    bool skipValue();

    // The same, reporting an expected-symbol error when they fail.
    bool expectValue();
    bool expectNumber();
    bool expectKey();
    bool expectBeginObject();
    bool expectEndObject();
    bool expectEndArray();

    bool inObject() const { return m_depth != 0 && m_innermostObject; }
    bool inArray() const { return m_depth != 0 && !m_innermostObject; }
    std::size_t depth() const { return m_depth; }

    // One step of a generic walk: a scalar, a key, or a bracket.
    bool step();

    // What the last successful call consumed; a key has the symbol Key.
    const Token& last() const;
    // The same before its text is copied out.
    const Lexeme& lastLexeme() const { return m_lexemes[m_kept]; }
    Symbol lastSymbol() const { return lastLexeme().symbol; }
    SourceLocation lastLocation() const;
    // Reports a syntax error at the last accepted token.
    void reportAtLast(const std::string& message);

    bool ok() const { return m_lexer.isActive(); }
    const Diagnostic& lastError() const { return m_lexer.lastDiagnostic(); }

private:
    const Lexeme& current() const { return m_lexemes[m_current]; }
    const Lexeme& following() const { return m_lexemes[m_following]; }
    // The current lexeme as a token, for messages.
    Token currentToken() const;
    bool scopeIsObject(std::size_t depth) const
    {
        return (m_scopes[(depth - 1) / 64] >> ((depth - 1) % 64)) & 1;
    }
    static constexpr bool isScalarSymbol(std::int32_t symbol)
    {
        constexpr std::uint32_t kScalars = 1u << IntegerLiteral | 1u << DoubleLiteral | 1u << StringLiteral |
                                           1u << Identifier | 1u << True | 1u << False | 1u << Null;
        return (kScalars >> (static_cast<std::uint32_t>(symbol) & 31) & 1) != 0;
    }
    bool readable() const
    {
        if (!m_started) [[unlikely]]
            throwNotStarted();
        return ok();
    }
    [[noreturn]] static void throwNotStarted();
    // Accepting the current token makes its slot the kept one; the next token goes into the slot
    // that is left.
    void shift(bool record)
    {
        if (record)
        {
            m_kept = m_current;
            m_lastFilled = false;
        }
        const unsigned free = 3 - m_following - m_kept;
        m_current = m_following;
        m_following = free;
        m_lexer.next(m_lexemes[free]);
    }
    void skipComma()
    {
        if (m_depth != 0 && current().symbol == Comma && ok())
            shift(false);
    }
    // Accepts the current scalar.
    void acceptValue()
    {
        shift(true);
        m_keyPending = false;
        skipComma();
        m_rootDone = m_depth == 0;
    }
    // The reads without the check that the parser is started and still reading.
    bool takeValue();
    bool takeKey();
    bool open(Symbol symbol);
    bool close(Symbol symbol);
    void reportNesting();
    void reportUnexpectedCurrent();
    void reportScope(bool object);
    void expected(Symbol symbol);
    bool walk();
    bool walkRoot();
    bool stepFailed();

    Lexer m_lexer;
    // The current token, the one after it and the last accepted one; each step reads into the
    // slot that is neither of the first two nor the last accepted.
    Lexeme m_lexemes[3];
    unsigned m_current = 0;
    unsigned m_following = 1;
    unsigned m_kept = 2;
    // The last accepted token, filled from its lexeme when asked for.
    mutable Token m_last;
    mutable bool m_lastFilled = true;
    // One bit per open container, set for an object.
    std::array<std::uint64_t, kMaxNesting / 64> m_scopes{};
    std::size_t m_depth = 0;
    // The kind of the innermost open container, kept beside the bits for the common question.
    bool m_innermostObject = false;
    bool m_keyPending = false;
    bool m_started = false;
    bool m_rootDone = false;
};

// The walk's steps are read in line, so that a caller's loop over them keeps its state at hand.
inline bool Parser::open(Symbol symbol)
{
    if (current().symbol != symbol)
        return false;
    if (m_depth >= kMaxNesting) [[unlikely]]
    {
        reportNesting();
        return false;
    }
    shift(true);
    const bool object = symbol == BeginObject;
    const std::uint64_t bit = std::uint64_t(1) << (m_depth % 64);
    std::uint64_t& word = m_scopes[m_depth / 64];
    word = object ? word | bit : word & ~bit;
    ++m_depth;
    m_innermostObject = object;
    m_keyPending = false;
    return true;
}

inline bool Parser::close(Symbol symbol)
{
    const bool object = symbol == EndObject;
    if (m_depth == 0 || m_innermostObject != object) [[unlikely]]
    {
        reportScope(object);
        return false;
    }
    const bool closing = current().symbol == symbol;
    if (m_keyPending && (closing || (current().symbol == Comma && following().symbol == symbol))) [[unlikely]]
    {
        reportUnexpectedCurrent();
        return false;
    }
    if (!closing)
        return false;
    shift(true);
    skipComma();
    --m_depth;
    m_innermostObject = m_depth != 0 && scopeIsObject(m_depth);
    m_keyPending = false;
    m_rootDone = m_depth == 0;
    return true;
}

inline bool Parser::takeKey()
{
    const std::int32_t symbol = current().symbol;
    if ((symbol != StringLiteral && symbol != Identifier) || following().symbol != Colon)
        return false;
    shift(true);
    m_lexemes[m_kept].symbol = Key;
    shift(false);
    m_keyPending = true;
    return true;
}

inline bool Parser::takeValue()
{
    if (isScalarSymbol(current().symbol))
    {
        acceptValue();
        return true;
    }
    return open(BeginArray) || open(BeginObject);
}

inline bool Parser::walk()
{
    if (m_depth == 0) [[unlikely]]
        return walkRoot();
    // A read that failed with an error leaves the end call out, as the end calls do while inert.
    if (m_innermostObject)
        return (m_keyPending ? takeValue() : takeKey()) || !ok() || close(EndObject);
    return takeValue() || !ok() || close(EndArray);
}

inline bool Parser::step()
{
    if (!m_started) [[unlikely]]
        start();
    if (ok() && walk() && ok()) [[likely]]
        return true;
    return stepFailed();
}

} // namespace ulvo::parsers::lang_jsonx
