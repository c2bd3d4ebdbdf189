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

    const char* position() const { return view.first(); }

    // The whole text as an integer: an optional sign, then "0x", "0b" or "0o" for base 16, 2 or
    // 8, else decimal digits. Failure (no digits, other characters, out of range) gives 0 and
    // false in `ok`, or without `ok` throws BadStringConversion.
    std::int64_t toInteger(bool* ok = nullptr) const;
    std::uint64_t toUInt64(bool* ok = nullptr) const;
    // The whole text as a finite double in the classic locale; failure as above.
    double toDouble(bool* ok = nullptr) const;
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
    // Moves the current token into the previous one and reads the next; false when inactive or at
    // the end of input.
    bool nextToken();

    Token& token() { return token_; }
    const Token& token() const { return token_; }
    Token& previousToken() { return previous_; }
    const Token& previousToken() const { return previous_; }
    char32_t character() const { return character_; }
    const char* characterPosition() const { return characterStart_; }
    bool atEndOfInput() const;
    SourceStack& source() { return source_; }
    const SourceStack& source() const { return source_; }

    bool isActive() const { return active_; }
    bool isThrowing() const { return throwing_; }
    void setThrowing(bool throwing) { throwing_ = throwing; }
    const Diagnostic& lastDiagnostic() const { return last_; }

    // The include is opened by the next advance, after the current character.
    void setPendingInclude(std::string name) { pendingInclude_ = std::move(name); }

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
        const SourceLocation location = source_.location(found.position());
        const auto symbol = static_cast<Symbol>(found.symbol);
        if (deliver(Diagnostic(unexpectedSymbolMessage(symbolName(symbol), found.text), kUnexpectedSymbol,
                               location)))
            throw UnexpectedSymbolError<Symbol>(location, symbol, found.text);
    }

    template<class Symbol>
    void reportExpected(Symbol expected, const Token& found)
    {
        const SourceLocation location = source_.location(found.position());
        const auto symbol = static_cast<Symbol>(found.symbol);
        if (deliver(Diagnostic(expectedSymbolMessage(symbolName(expected), symbolName(symbol), found.text),
                               kUnexpectedSymbol, location)))
            throw ExpectedSymbolError<Symbol>(location, expected, symbol, found.text);
    }

protected:
    // Reads one token starting at the current character.
    virtual bool readToken() = 0;

    // Starts the token's text range at the current character.
    void beginToken();
    // Adds the current character to the token's text range and advances.
    void consume();

private:
    bool takeCharacter();
    // The report step: keeps the diagnostic, stops the input, hands it to the reporter. True when
    // the caller must throw.
    bool deliver(Diagnostic diagnostic);

    SourceStack& source_;
    Reporter* reporter_;
    bool throwing_;
    bool active_ = true;
    char32_t character_ = 0;
    const char* characterStart_ = nullptr;
    const char* characterEnd_ = nullptr;
    Token token_;
    Token previous_;
    std::string pendingInclude_;
    Diagnostic last_;
};

} // namespace ulvo::parsers
