#include "ulvo_parser_errors.h"

namespace ulvo::parsers
{
namespace
{

String located(const Diagnostic& diagnostic, const std::string& text)
{
    return fromUtf8(formatLocated(diagnostic.location, text).c_str());
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

std::string unexpectedSymbolMessage(const std::string& symbol, const std::string& tokenText)
{
    return "Unexpected symbol: " + symbol + " " + quoted(tokenText) + ".";
}

std::string expectedSymbolMessage(const std::string& expected, const std::string& found,
                                  const std::string& tokenText)
{
    if (tokenText.empty())
        return "Expected " + expected;
    return unexpectedSymbolMessage(found, tokenText) + " Expected " + expected;
}

ErrorException::ErrorException(const Diagnostic& diagnostic) : ErrorException(diagnostic, diagnostic.message)
{
}

ErrorException::ErrorException(const Diagnostic& diagnostic, const std::string& text)
    : Exception(located(diagnostic, text)), diagnostic_(diagnostic)
{
}

SyntaxError::SyntaxError(const Diagnostic& diagnostic)
    : ErrorException(diagnostic, "SyntaxError: " + diagnostic.message)
{
}

IllegalIdentifierError::IllegalIdentifierError(const Diagnostic& diagnostic) : SyntaxError(diagnostic) {}

IllegalIdentifierError::IllegalIdentifierError(const SourceLocation& location, const std::string& identifier)
    : SyntaxError(Diagnostic("Illegal Identifier: " + quoted(identifier), kIllegalIdentifier, location))
{
}

IncludeError::IncludeError(const SourceLocation& location, std::int32_t code, const std::string& fileName)
    : ErrorException(Diagnostic("including file: " + quoted(fileName), code, location)), fileName_(fileName)
{
}

ReporterError::ReporterError(const Diagnostic& diagnostic)
    : ErrorException(diagnostic, std::to_string(diagnostic.code) + ": " + diagnostic.message)
{
}

EncodingException::EncodingException(const std::string& text)
    : Exception(fromUtf8(("EncodingError: " + text).c_str()))
{
}

} // namespace ulvo::parsers
