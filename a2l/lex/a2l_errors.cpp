/*
 * Builds the text, code and position that each exception carries, handing them up the constructor
 * chain to Error, whose base supplies what(). Classes with a Location go through
 * ErrorWithLocation, which formats the position into what() but keeps the bare message beside it.
 * The other classes put a fixed prefix before their argument, or use a fixed text, and pass a code
 * straight to Error.
 */
#include "a2l_errors.h"

#include "a2l_symbol.h"

namespace A2L
{
namespace
{

std::string quotedA2lText(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

// The initialisers read the parameters, not the members of the same name, so the base gets its
// text before the member message exists.
ErrorWithLocation::ErrorWithLocation(const Location& location, const std::string& message, std::int32_t code)
    : Error(formatLocation(location, message), code), message(message), file(location.file),
      line(location.line), column(location.column)
{
}

SyntaxError::SyntaxError(const Location& location, const std::string& message, std::int32_t code)
    : ErrorWithLocation(location, "SyntaxError: " + message, code)
{
}

// The text passes through SyntaxError, so it also gains the "SyntaxError: " prefix, while the code
// is kUnexpectedSymbol instead of the default.
UnexpectedSymbolError::UnexpectedSymbolError(const Location& location, Symbol expected, Symbol actual,
                                             const std::string& text)
    : SyntaxError(location, unexpectedSymbolMessage(expected, actual, text), kUnexpectedSymbol),
      expected(expected), actual(actual)
{
}

// Delegates with a default Location for callers that have no source position.
IllegalIdentifierError::IllegalIdentifierError(const std::string& identifier)
    : IllegalIdentifierError(Location{}, identifier)
{
}

IllegalIdentifierError::IllegalIdentifierError(const Location& location, const std::string& identifier)
    : ErrorWithLocation(location, "A2L::IllegalIdentifier: " + quotedA2lText(identifier), kIllegalIdentifier)
{
}

// The caller supplies the code because opening and reading fail with different ones.
IncludeError::IncludeError(const Location& location, std::int32_t code, const std::string& path)
    : ErrorWithLocation(location, "including file: " + quotedA2lText(path), code), path(path)
{
}

EncodingError::EncodingError(const std::string& message)
    : Error("EncodingError: " + message, kUnicodeEncoding)
{
}

InternalError::InternalError(const std::string& message) : Error("A2L::InternalError: " + message, kInternal)
{
}

NodeNotBoundError::NodeNotBoundError() : Error("A2L::NodeNotBoundError", 3002) {}

NullOptionalError::NullOptionalError() : Error("A2L::NullOptionalError", 3003) {}

ObjectAlreadyCreatedError::ObjectAlreadyCreatedError(const std::string& keyword)
    : Error("A2L::ObjectAlreadyCreatedError: " + keyword, 3009)
{
}

EnumClassNotDefinedError::EnumClassNotDefinedError(const std::string& enumeration)
    : Error("A2L::EnumClassNotDefinedError: " + enumeration, 3006)
{
}

EnumInvalidIdentifierError::EnumInvalidIdentifierError(const std::string& enumerator)
    : Error("A2L::EnumInvalidIdentifierError: " + enumerator, 3007)
{
}

EnumValueNotSet::EnumValueNotSet(const std::string& text) : Error("A2L::EnumValueNotSet: " + text, 3012) {}

// Keeps the whole diagnostic beside the formatted text, so a handler need not parse what().
ReporterError::ReporterError(const Diagnostic& diagnostic)
    : Error(formatDiagnostic(diagnostic), diagnostic.code), diagnostic(diagnostic)
{
}

} // namespace A2L
