/*
 * Declares the exceptions as one tree under Error, so a single handler can catch them and read the
 * numeric code. ErrorWithLocation adds the source position for errors tied to a place in the text,
 * and its subclasses add what a handler may want to inspect, such as the symbols or the path.
 * bad_numeric_cast stands outside that tree.
 */
#pragma once
// The exceptions of the A2L model. They derive from the standard runtime error so that callers
// outside the program's own exception tree can catch them.
#include "a2l_diagnostic.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace A2L
{

// An opaque declaration: the fixed underlying type lets Symbol be stored by value below without
// its enumerators. The definition must name the same type.
enum class Symbol : std::uint32_t;

class Error : public std::runtime_error
{
public:
    Error(const std::string& what, std::int32_t code) : std::runtime_error(what), code(code) {}

    // Same number that a Diagnostic carries when an error is reported instead of thrown.
    std::int32_t code;
};

class ErrorWithLocation : public Error
{
public:
    ErrorWithLocation(const Location& location, const std::string& message, std::int32_t code);

    // Text without the position, which is in what(); for a SyntaxError it includes that class's
    // prefix.
    std::string message;
    std::string file;
    std::int32_t line;
    std::int32_t column;
};

class SyntaxError : public ErrorWithLocation
{
public:
    // The code can be replaced so that subclasses such as UnexpectedSymbolError report their own.
    SyntaxError(const Location& location, const std::string& message, std::int32_t code = kSyntaxError);
};

class UnexpectedSymbolError : public SyntaxError
{
public:
    UnexpectedSymbolError(const Location& location, Symbol expected, Symbol actual, const std::string& text);

    Symbol expected;
    Symbol actual;
};

class IllegalIdentifierError : public ErrorWithLocation
{
public:
    explicit IllegalIdentifierError(const std::string& identifier);
    IllegalIdentifierError(const Location& location, const std::string& identifier);
};

class IncludeError : public ErrorWithLocation
{
public:
    IncludeError(const Location& location, std::int32_t code, const std::string& path);

    std::string path;
};

class EncodingError : public Error
{
public:
    explicit EncodingError(const std::string& message);
};

class InternalError : public Error
{
public:
    explicit InternalError(const std::string& message);
};

class NodeNotBoundError : public Error
{
public:
    NodeNotBoundError();
};

class NullOptionalError : public Error
{
public:
    NullOptionalError();
};

class ObjectAlreadyCreatedError : public Error
{
public:
    explicit ObjectAlreadyCreatedError(const std::string& keyword);
};

class EnumClassNotDefinedError : public Error
{
public:
    explicit EnumClassNotDefinedError(const std::string& enumeration);
};

class EnumInvalidIdentifierError : public Error
{
public:
    explicit EnumInvalidIdentifierError(const std::string& enumerator);
};

class EnumValueNotSet : public Error
{
public:
    explicit EnumValueNotSet(const std::string& text);
};

class ReporterError : public Error
{
public:
    explicit ReporterError(const Diagnostic& diagnostic);

    // A copy, so it outlives the reporter's own record.
    Diagnostic diagnostic;
};

// Raised by the import's conversions when a model value does not fit the caller's integer type.
class bad_numeric_cast : public std::domain_error
{
public:
    // std::domain_error is a logic_error, so handlers for Error or std::runtime_error do not catch
    // this one, and it has no code.
    bad_numeric_cast() : std::domain_error("bad_numeric_cast") {}
};

} // namespace A2L
