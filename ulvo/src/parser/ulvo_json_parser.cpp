/*
 * Answers a caller's questions about the document from two lexemes, the current one and the one
 * after it. A read that matches consumes its token; one that doesn't leaves it in place, so that
 * the caller can try another. The public calls check `readable()` and leave the work to `open`,
 * `close`, `takeKey` and `takeValue`, which keep the nesting and the pending key. The `expect`
 * calls add an error report, and `walkRoot` and `stepFailed` serve the generic walk of `step`.
 */
#include "ulvo_json_parser.h"

#include <stdexcept>

namespace ulvo::parsers::lang_jsonx
{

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
        // The text is copied on the first request after a token is accepted. The returned
        // reference stays the same object, so its contents change with later tokens.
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

void Parser::reportNesting()
{
    m_lexer.reportAt(toUtf8(translate("Objects and arrays nested deeper than %0 levels.").arg(kMaxNesting)),
                     m_lexer.source().location(current().first));
}

void Parser::reportUnexpectedCurrent()
{
    m_lexer.reportUnexpected<Symbol>(currentToken());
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
    // True after an error, so that a caller's loop up to the closing brace comes to an end.
    return !readable() || close(EndObject);
}

bool Parser::endArray()
{
    return !readable() || close(EndArray);
}

bool Parser::readAnyKey()
{
    return readable() && takeKey();
}

bool Parser::readKey(const std::string& name)
{
    // A different name consumes nothing, so keys can be tried one after the other.
    return readable() && current().text() == name && takeKey();
}

bool Parser::readValueOf(Symbol symbol)
{
    // Brackets are refused even when they match, because acceptValue doesn't change the depth.
    if (!readable() || !isScalarSymbol(symbol) || current().symbol != symbol)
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
    return readable() && takeValue();
}

// Iterative, so that the nesting of a document never deepens the call stack.
bool Parser::skipValue()
{
    // For [1, [2]] the depth goes to floor + 1, then floor + 2, and back to floor, where the loop
    // ends. A scalar never enters it.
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
    // Keeps a failure that has already been reported from getting a second message.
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

bool Parser::walkRoot()
{
    // A scalar at the root counts only as the whole document: in "1 2" the 1 is refused, since
    // another token follows.
    return !m_rootDone && (following().isEnd() ? takeValue() : open(BeginObject) || open(BeginArray));
}

bool Parser::stepFailed()
{
    // Tokens left over or a container still open are errors; otherwise the document is finished or
    // has already failed, and ok() tells which.
    if (ok() && !current().isEnd())
        reportUnexpectedCurrent();
    else if (ok() && m_depth != 0)
        m_lexer.reportAt(toUtf8(translate(inObject() ? "Unexpected end of input, expected }"
                                                     : "Unexpected end of input, expected ]")),
                         m_lexer.source().location(current().first));
    // Clears the last token, so that lastSymbol() gives Undefined after the walk ends.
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
