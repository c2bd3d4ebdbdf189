#pragma once
// The lexer base of the definition-file languages: the current character of a source stack,
// the current and previous token, and the report step every problem goes through.
#include "ulvo_parser_diagnostic.h"
#include "ulvo_parser_errors.h"
#include "ulvo_parser_sourcestack.h"
#include "ulvo_parser_sourceview.h"

#include <cstdint>
#include <string>

namespace ulvo::parsers
{

// Symbol value every language gives to the end of an included source.
inline constexpr std::int32_t kEndIncludeSymbol = 1;

struct Token
{
    std::int32_t symbol = 0;
    SourceView view;
    // The decoded text (UTF-8) of a string literal; the token's own text otherwise.
    std::string text;
    // Set by lexers that read a number's value while scanning it: the text is an optional sign and
    // decimal digits, and `magnitude` is their value (which fits 64 bits).
    bool decimal = false;
    std::uint64_t magnitude = 0;

    const char* position() const { return view.first(); }

    // The whole text as an integer: an optional sign, then "0x", "0b" or "0o" for base 16, 2 or
    // 8, else decimal digits. Failure (no digits, other characters, out of range) gives 0 and
    // false in `ok`, or without `ok` throws BadStringConversion.
    std::int64_t toInteger(bool* ok = nullptr) const;
    std::uint64_t toUInt64(bool* ok = nullptr) const;
    // The whole text as a finite double in the classic locale; failure as above.
    double toDouble(bool* ok = nullptr) const;
    // Empties the token, keeping the text's storage.
    void reset()
    {
        symbol = 0;
        view = SourceView();
        text.clear();
        decimal = false;
        magnitude = 0;
    }
};

class LexerBase
{
public:
    // Without a reporter the lexer throws what it reports.
    LexerBase(SourceStack& source, Reporter* reporter);
    LexerBase(const LexerBase&) = delete;
    LexerBase& operator=(const LexerBase&) = delete;
    virtual ~LexerBase() = default;

    // Opens a pending include, then moves to the next character; false at the end of all input.
    bool advance();
    // Makes the current token the previous one and reads the next; false when inactive or at the
    // end of input.
    bool nextToken()
    {
        m_current ^= 1;
        token().reset();
        if (!m_active)
            return false;
        beginToken();
        if (atEndOfInput())
            return false;
        if (m_character == kEndOfInclude)
            return readEndOfInclude();
        return readToken();
    }

    Token& token() { return m_tokens[m_current]; }
    const Token& token() const { return m_tokens[m_current]; }
    Token& previousToken() { return m_tokens[m_current ^ 1]; }
    const Token& previousToken() const { return m_tokens[m_current ^ 1]; }
    char32_t character() const { return m_character; }
    const char* characterPosition() const { return m_characterStart; }
    bool atEndOfInput() const { return m_character == 0 && m_source.atEnd(); }
    SourceStack& source() { return m_source; }
    const SourceStack& source() const { return m_source; }

    bool isActive() const { return m_active; }
    bool isThrowing() const { return m_throwing; }
    void setThrowing(bool throwing) { m_throwing = throwing; }
    const Diagnostic& lastDiagnostic() const { return m_last; }

    // The include is opened by the next advance, after the current character.
    void setPendingInclude(std::string name) { m_pendingInclude = std::move(name); }

    // Syntax errors (code 1000).
    void reportAt(const std::string& message, const SourceLocation& location);
    void reportHere(const std::string& message);
    // A ready diagnostic: thrown as SyntaxError for 1000, IllegalIdentifierError for 3011 and
    // ErrorException for other codes.
    void report(const Diagnostic& diagnostic);
    void reportInclude(std::int32_t code, const std::string& name);

    template<class Symbol>
    void reportUnexpected(const Token& found)
    {
        const SourceLocation location = m_source.location(found.position());
        const auto symbol = static_cast<Symbol>(found.symbol);
        if (deliver(Diagnostic(unexpectedSymbolMessage(symbolName(symbol), found.text), kUnexpectedSymbol,
                               location)))
            throw UnexpectedSymbolError<Symbol>(location, symbol, found.text);
    }

    template<class Symbol>
    void reportExpected(Symbol expected, const Token& found)
    {
        const SourceLocation location = m_source.location(found.position());
        const auto symbol = static_cast<Symbol>(found.symbol);
        if (deliver(Diagnostic(expectedSymbolMessage(symbolName(expected), symbolName(symbol), found.text),
                               kUnexpectedSymbol, location)))
            throw ExpectedSymbolError<Symbol>(location, expected, symbol, found.text);
    }

protected:
    // Reads one token starting at the current character.
    virtual bool readToken() = 0;

    // Starts the token's text range at the current character.
    void beginToken() { token().view = SourceView(m_characterStart, m_characterStart); }
    // Adds the current character to the token's text range and advances.
    void consume();

    // Byte runs, for lexers that scan them: from the current character (when it was read from the
    // text, not the mark of an ended include) up to the end of the current source, no include
    // pending.
    const char* sourceEnd() const { return m_sourceEnd; }
    // Moves to a position in that range; the bytes passed are left out of the token. Onto a
    // character below 128 only the lexer moves; the source's cursor follows when it is next read.
    void skipTo(const char* position)
    {
        if (position != m_sourceEnd && static_cast<unsigned char>(*position) < 0x80)
        {
            m_character = static_cast<unsigned char>(*position);
            m_characterStart = position;
            m_characterEnd = position + 1;
            m_cursorBehind = true;
            return;
        }
        moveSourceTo(position);
    }

private:
    void moveSourceTo(const char* position);
    bool readEndOfInclude();
    bool takeCharacter()
    {
        // Included sources that have ended are passed over.
        while (m_source.atEnd() && m_source.depth() > 1)
            m_source.advance();
        m_character = m_source.currentCharacter();
        m_characterStart = m_source.currentCharacterStart();
        m_characterEnd = m_source.currentCharacterEnd();
        m_sourceEnd = m_source.currentSourceEnd();
        return !atEndOfInput();
    }
    // The report step: keeps the diagnostic, stops the input, hands it to the reporter. True when
    // the caller must throw.
    bool deliver(Diagnostic diagnostic);

    SourceStack& m_source;
    Reporter* m_reporter;
    bool m_throwing;
    bool m_active = true;
    char32_t m_character = 0;
    const char* m_characterStart = nullptr;
    const char* m_characterEnd = nullptr;
    const char* m_sourceEnd = nullptr;
    // The source's cursor still lies before the current character, which is in its text.
    bool m_cursorBehind = false;
    // The current and the previous token trade places at each step, so texts keep their storage
    // and tokens are never copied.
    Token m_tokens[2];
    unsigned m_current = 0;
    std::string m_pendingInclude;
    Diagnostic m_last;
};

} // namespace ulvo::parsers
