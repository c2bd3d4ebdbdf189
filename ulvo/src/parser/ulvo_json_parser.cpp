#include "ulvo_json_parser.h"

#include <stdexcept>

namespace ulvo::parsers::lang_jsonx
{
namespace
{

constexpr std::uint32_t kScalarSymbols = 1u << IntegerLiteral | 1u << DoubleLiteral | 1u << StringLiteral |
                                         1u << Identifier | 1u << True | 1u << False | 1u << Null;

bool isScalar(std::int32_t symbol)
{
    return (kScalarSymbols >> (static_cast<std::uint32_t>(symbol) & 31) & 1) != 0;
}

} // namespace

Parser::Parser(SourceStack& source, Reporter* reporter) : m_lexer(source, reporter) {}

void Parser::start()
{
    if (m_started)
        return;
    m_started = true;
    m_lexer.next(m_lexemes[m_current]);
    m_lexer.next(m_lexemes[m_following]);
}

const Token& Parser::last() const
{
    if (!m_lastFilled)
    {
        lastLexeme().fill(m_last);
        m_lastFilled = true;
    }
    return m_last;
}

Token Parser::currentToken() const
{
    Token token;
    current().fill(token);
    return token;
}

void Parser::throwNotStarted()
{
    throw std::logic_error("Must call start() on the JSON parser");
}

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

void Parser::reportNesting()
{
    m_lexer.reportAt(toUtf8(translate("Objects and arrays nested deeper than %0 levels.").arg(kMaxNesting)),
                     m_lexer.source().location(current().first));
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
        m_lexer.reportUnexpected<Symbol>(currentToken());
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

void Parser::reportScope(bool object)
{
    const char* message = object ? "endObject called when not within object scope"
                                 : "endArray called when not within array scope";
    m_lexer.reportAt(toUtf8(translate(message)), m_lexer.source().location(current().first));
}

bool Parser::beginObject()
{
    return readable() && open(BeginObject);
}

bool Parser::beginArray()
{
    return readable() && open(BeginArray);
}

bool Parser::endObject()
{
    return !readable() || close(EndObject);
}

bool Parser::endArray()
{
    return !readable() || close(EndArray);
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

bool Parser::readAnyKey()
{
    return readable() && takeKey();
}

bool Parser::readKey(const std::string& name)
{
    return readable() && current().text() == name && takeKey();
}

bool Parser::readValueOf(Symbol symbol)
{
    if (!readable() || !isScalar(symbol) || current().symbol != symbol)
        return false;
    acceptValue();
    return true;
}

bool Parser::readNull()
{
    return readValueOf(Null);
}

bool Parser::readNumber()
{
    return readValueOf(IntegerLiteral) || readValueOf(DoubleLiteral);
}

inline bool Parser::takeValue()
{
    if (isScalar(current().symbol))
    {
        acceptValue();
        return true;
    }
    return open(BeginArray) || open(BeginObject);
}

bool Parser::readValue()
{
    return readable() && takeValue();
}

// Iterative, so that the nesting of a document never deepens the call stack.
bool Parser::skipValue()
{
    const std::size_t floor = m_depth;
    if (!readValue())
        return false;
    while (ok() && m_depth > floor)
    {
        if (m_innermostObject)
        {
            if (m_keyPending ? takeValue() : takeKey())
                continue;
            expectEndObject();
        }
        else if (!takeValue())
            expectEndArray();
    }
    return ok();
}

void Parser::expected(Symbol symbol)
{
    if (ok())
        m_lexer.reportExpected(symbol, currentToken());
}

bool Parser::expectValue()
{
    if (readValue())
        return true;
    expected(Value);
    return false;
}

bool Parser::expectNumber()
{
    if (readNumber())
        return true;
    expected(NumericLiteral);
    return false;
}

bool Parser::expectKey()
{
    if (readAnyKey())
        return true;
    expected(Key);
    return false;
}

bool Parser::expectBeginObject()
{
    if (beginObject())
        return true;
    expected(BeginObject);
    return false;
}

bool Parser::expectEndObject()
{
    if (endObject())
        return true;
    expected(EndObject);
    return false;
}

bool Parser::expectEndArray()
{
    if (endArray())
        return true;
    expected(EndArray);
    return false;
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

bool Parser::walkRoot()
{
    return !m_rootDone && (following().isEnd() ? takeValue() : open(BeginObject) || open(BeginArray));
}

bool Parser::step()
{
    if (!m_started) [[unlikely]]
        start();
    if (ok() && walk() && ok()) [[likely]]
        return true;
    return stepFailed();
}

bool Parser::stepFailed()
{
    if (ok() && !current().isEnd())
        m_lexer.reportUnexpected<Symbol>(currentToken());
    else if (ok() && m_depth != 0)
        m_lexer.reportAt(toUtf8(translate(inObject() ? "Unexpected end of input, expected }"
                                                     : "Unexpected end of input, expected ]")),
                         m_lexer.source().location(current().first));
    m_lexemes[m_kept] = Lexeme();
    m_lastFilled = false;
    return false;
}

SourceLocation Parser::lastLocation() const
{
    return m_lexer.source().location(lastLexeme().first);
}

void Parser::reportAtLast(const std::string& message)
{
    m_lexer.reportAt(message, lastLocation());
}

} // namespace ulvo::parsers::lang_jsonx
