#pragma once
// Exceptions of the definition-file parsers. Each keeps its diagnostic; its text is the located
// message ("file (line,column): text").
#include "ulvo_exception.h"
#include "ulvo_parser_diagnostic.h"

#include <string>

namespace ulvo::parsers
{

// "Unexpected symbol: <name> "<token text>"."
std::string unexpectedSymbolMessage(const std::string& symbol, const std::string& tokenText);
// The unexpected-symbol text followed by " Expected <name>", or "Expected <name>" alone when
// the token has no text.
std::string expectedSymbolMessage(const std::string& expected, const std::string& found,
                                  const std::string& tokenText);

class ErrorException : public Exception
{
public:
    explicit ErrorException(const Diagnostic& diagnostic);

    const Diagnostic& diagnostic() const { return diagnostic_; }
    std::int32_t code() const { return diagnostic_.code; }
    const SourceLocation& location() const { return diagnostic_.location; }

protected:
    ErrorException(const Diagnostic& diagnostic, const std::string& text);

private:
    Diagnostic diagnostic_;
};

// Text "SyntaxError: " and the message.
class SyntaxError : public ErrorException
{
public:
    explicit SyntaxError(const Diagnostic& diagnostic);
};

class IllegalIdentifierError : public SyntaxError
{
public:
    // The diagnostic's message is already the full "Illegal Identifier: ..." text.
    explicit IllegalIdentifierError(const Diagnostic& diagnostic);
    IllegalIdentifierError(const SourceLocation& location, const std::string& identifier);
};

template<class Symbol>
class UnexpectedSymbolError : public SyntaxError
{
public:
    UnexpectedSymbolError(const SourceLocation& location, Symbol symbol, const std::string& tokenText)
        : SyntaxError(Diagnostic(unexpectedSymbolMessage(symbolName(symbol), tokenText), kUnexpectedSymbol,
                                 location)),
          symbol_(symbol)
    {
    }

    Symbol symbol() const { return symbol_; }

private:
    Symbol symbol_;
};

template<class Symbol>
class ExpectedSymbolError : public SyntaxError
{
public:
    ExpectedSymbolError(const SourceLocation& location, Symbol expected, Symbol found,
                        const std::string& tokenText)
        : SyntaxError(Diagnostic(expectedSymbolMessage(symbolName(expected), symbolName(found), tokenText),
                                 kUnexpectedSymbol, location)),
          expected_(expected), found_(found)
    {
    }

    Symbol expected() const { return expected_; }
    Symbol found() const { return found_; }

private:
    Symbol expected_;
    Symbol found_;
};

// Text "including file: "<name>""; the code is what opening the file answered.
class IncludeError : public ErrorException
{
public:
    IncludeError(const SourceLocation& location, std::int32_t code, const std::string& fileName);

    const std::string& fileName() const { return fileName_; }

private:
    std::string fileName_;
};

// Raised by ThrowingReporter: text "<code>: <message>".
class ReporterError : public ErrorException
{
public:
    explicit ReporterError(const Diagnostic& diagnostic);
};

// Text "EncodingError: " and the given UTF-8 text.
class EncodingException : public Exception
{
public:
    explicit EncodingException(const std::string& text);
};

} // namespace ulvo::parsers
