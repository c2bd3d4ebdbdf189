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

bool isEnd(const Token& token)
{
    return token.symbol == Undefined && token.view.empty();
}

} // namespace

Parser::Parser(SourceStack& source, Reporter* reporter) : lexer_(source, reporter) {}

void Parser::start()
{
    if (started_)
        return;
    started_ = true;
    lexer_.nextToken();
    lexer_.nextToken();
}

bool Parser::readable() const
{
    if (!started_)
        throw std::logic_error("Must call start() on the JSON parser");
    return ok();
}

// The parser's current token is the lexer's previous one; the lexer's own is the lookahead.
void Parser::shift(bool record)
{
    if (record)
        last_ = std::move(lexer_.previousToken());
    lexer_.nextToken();
}

void Parser::skipComma()
{
    if (ok() && !scopes_.empty() && current().symbol == Comma)
        shift(false);
}

void Parser::valueRead()
{
    keyPending_ = false;
    skipComma();
    rootDone_ = scopes_.empty();
}

bool Parser::open(Symbol symbol)
{
    if (!readable() || current().symbol != symbol)
        return false;
    if (scopes_.size() >= kMaxNesting)
    {
        lexer_.reportAt(
            toUtf8(translate("Objects and arrays nested deeper than %0 levels.").arg(kMaxNesting)),
            lexer_.source().location(current().position()));
        return false;
    }
    shift(true);
    scopes_.push_back(symbol == BeginObject);
    keyPending_ = false;
    return true;
}

bool Parser::close(Symbol symbol)
{
    if (!readable())
        return true;
    const bool object = symbol == EndObject;
    if (scopes_.empty() || scopes_.back() != object)
    {
        const char* message = object ? "endObject called when not within object scope"
                                     : "endArray called when not within array scope";
        lexer_.reportAt(toUtf8(translate(message)), lexer_.source().location(current().position()));
        return false;
    }
    const bool closing = current().symbol == symbol;
    if (keyPending_ && (closing || (current().symbol == Comma && following().symbol == symbol)))
    {
        lexer_.reportUnexpected<Symbol>(current());
        return false;
    }
    if (!closing)
        return false;
    shift(true);
    skipComma();
    scopes_.pop_back();
    keyPending_ = false;
    rootDone_ = scopes_.empty();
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
    last_.symbol = Key;
    shift(false);
    keyPending_ = true;
    return true;
}

bool Parser::readKey(const std::string& name)
{
    return readable() && current().text == name && readAnyKey();
}

bool Parser::readValueOf(Symbol symbol)
{
    if (!readable() || !isScalar(symbol) || current().symbol != symbol)
        return false;
    shift(true);
    valueRead();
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
    if (readable() && isScalar(current().symbol))
        return readValueOf(static_cast<Symbol>(current().symbol));
    return beginArray() || beginObject();
}

// Iterative, so that the nesting of a document never deepens the call stack.
bool Parser::skipValue()
{
    const std::size_t floor = scopes_.size();
    if (!readValue())
        return false;
    while (ok() && scopes_.size() > floor)
    {
        if (inObject())
        {
            if (keyPending_ ? readValue() : readAnyKey())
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
        lexer_.reportExpected(symbol, current());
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
    if (scopes_.empty())
        return !rootDone_ && (isEnd(following()) ? readValue() : beginObject() || beginArray());
    if (inObject())
        return (keyPending_ ? readValue() : readAnyKey()) || endObject();
    return readValue() || endArray();
}

bool Parser::step()
{
    start();
    if (ok() && walk() && ok())
        return true;
    if (ok() && !isEnd(current()))
        lexer_.reportUnexpected<Symbol>(current());
    else if (ok() && !scopes_.empty())
        lexer_.reportAt(toUtf8(translate(inObject() ? "Unexpected end of input, expected }"
                                                    : "Unexpected end of input, expected ]")),
                        lexer_.source().location(current().position()));
    last_ = Token();
    return false;
}

SourceLocation Parser::lastLocation() const
{
    return lexer_.source().location(last_.position());
}

void Parser::reportAtLast(const std::string& message)
{
    lexer_.reportAt(message, lastLocation());
}

} // namespace ulvo::parsers::lang_jsonx
