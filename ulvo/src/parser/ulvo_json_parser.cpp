#include "ulvo_json_parser.h"

#include <stdexcept>

namespace ulvo::parsers::lang_jsonx
{
namespace
{

bool isScalar(std::int32_t symbol)
{
    return (symbol >= IntegerLiteral && symbol <= Identifier) || (symbol >= True && symbol <= Null);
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

bool Parser::readable() const
{
    if (!m_started)
        throw std::logic_error("Must call start() on the JSON parser");
    return ok();
}

// Accepting the current token makes its slot the kept one; the next token goes into the slot
// that is left.
void Parser::shift(bool record)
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

void Parser::skipComma()
{
    if (m_depth != 0 && current().symbol == Comma && ok())
        shift(false);
}

void Parser::acceptValue()
{
    shift(true);
    m_keyPending = false;
    skipComma();
    m_rootDone = m_depth == 0;
}

bool Parser::open(Symbol symbol)
{
    if (!readable() || current().symbol != symbol)
        return false;
    if (m_depth >= kMaxNesting)
    {
        m_lexer.reportAt(
            toUtf8(translate("Objects and arrays nested deeper than %0 levels.").arg(kMaxNesting)),
            m_lexer.source().location(current().first));
        return false;
    }
    shift(true);
    const std::uint64_t bit = std::uint64_t(1) << (m_depth % 64);
    std::uint64_t& word = m_scopes[m_depth / 64];
    word = symbol == BeginObject ? word | bit : word & ~bit;
    ++m_depth;
    m_keyPending = false;
    return true;
}

bool Parser::close(Symbol symbol)
{
    if (!readable())
        return true;
    const bool object = symbol == EndObject;
    if (m_depth == 0 || innermostIsObject() != object)
    {
        const char* message = object ? "endObject called when not within object scope"
                                     : "endArray called when not within array scope";
        m_lexer.reportAt(toUtf8(translate(message)), m_lexer.source().location(current().first));
        return false;
    }
    const bool closing = current().symbol == symbol;
    if (m_keyPending && (closing || (current().symbol == Comma && following().symbol == symbol)))
    {
        m_lexer.reportUnexpected<Symbol>(currentToken());
        return false;
    }
    if (!closing)
        return false;
    shift(true);
    skipComma();
    --m_depth;
    m_keyPending = false;
    m_rootDone = m_depth == 0;
    return true;
}

bool Parser::beginObject()
{
    return open(BeginObject);
}

bool Parser::beginArray()
{
    return open(BeginArray);
}

bool Parser::endObject()
{
    return close(EndObject);
}

bool Parser::endArray()
{
    return close(EndArray);
}

bool Parser::readAnyKey()
{
    if (!readable())
        return false;
    const std::int32_t symbol = current().symbol;
    if ((symbol != StringLiteral && symbol != Identifier) || following().symbol != Colon)
        return false;
    shift(true);
    m_lexemes[m_kept].symbol = Key;
    shift(false);
    m_keyPending = true;
    return true;
}

bool Parser::readKey(const std::string& name)
{
    return readable() && current().text() == name && readAnyKey();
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

bool Parser::readValue()
{
    if (!readable())
        return false;
    if (isScalar(current().symbol))
    {
        acceptValue();
        return true;
    }
    return beginArray() || beginObject();
}

// Iterative, so that the nesting of a document never deepens the call stack.
bool Parser::skipValue()
{
    const std::size_t floor = m_depth;
    if (!readValue())
        return false;
    while (ok() && m_depth > floor)
    {
        if (inObject())
        {
            if (m_keyPending ? readValue() : readAnyKey())
                continue;
            expectEndObject();
        }
        else if (!readValue())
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

bool Parser::walk()
{
    if (m_depth == 0)
        return !m_rootDone && (following().isEnd() ? readValue() : beginObject() || beginArray());
    if (inObject())
        return (m_keyPending ? readValue() : readAnyKey()) || endObject();
    return readValue() || endArray();
}

bool Parser::step()
{
    start();
    if (ok() && walk() && ok())
        return true;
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
