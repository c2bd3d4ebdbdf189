#include "ulvo_parser_diagnostic.h"

#include "ulvo_parser_errors.h"

#include <utility>

namespace ulvo::parsers
{

Diagnostic::Diagnostic(const char* message, std::int32_t code, const SourceLocation& location)
    : code(code), location(location), message(message)
{
}

Diagnostic::Diagnostic(std::string&& message, std::int32_t code, const SourceLocation& location)
    : code(code), location(location), message(std::move(message))
{
}

const char* errorName(std::int32_t code)
{
    switch (code)
    {
    case 0:
        return "None";
    case 1:
        return "Internal";
    case 1000:
        return "SyntaxError";
    case 1001:
        return "Unexpected Symbol";
    case 1002:
        return "Unicode Encoding";
    case 2000:
        return "Expected ASAP2_VERSION";
    case 2001:
        return "Expected PROJECT";
    case 2002:
        return "Expected A2ML Declaration";
    case 2003:
        return "Unknown Enum Value";
    case 2004:
        return "Duplicate Name in AML";
    case 2005:
        return "Undeclared identifier";
    case 2006:
        return "Undeclared AML identifier";
    case 2007:
        return "Invalid string length";
    case 3000:
        return "Failed to open file";
    case 3001:
        return "Failed to read from file";
    case 3002:
        return "Node not bound";
    case 3003:
        return "Attemped to access null Ptr field";
    case 3004:
        return "Expected Ptr or List element";
    case 3005:
        return "Expected tag";
    case 3006:
        return "Enum class not defined";
    case 3007:
        return "Invalid enum identifier";
    case 3008:
        return "Enum class duplicate definition";
    case 3009:
        return "Object already created";
    case 3010:
        return "Required object";
    case 3011:
        return "Illegal identifier";
    case 3012:
        return "Enum value not set";
    case 3013:
        return "Execution error";
    case 4000:
        return "Warning";
    case 4001:
        return "Ignored unexpected node";
    case 4002:
        return "Inexact floating point type conversion";
    case 4003:
        return "Integer out of range of underlying type";
    case 4004:
        return "Feature not supported";
    case 4005:
        return "Duplicate name";
    case 4006:
        return "System constant not defined";
    case 4007:
        return "Invalid format string";
    case 4008:
        return "Ignored IF_DATA";
    case 4009:
        return "Invalid String Length";
    default:
        return "Error";
    }
}

std::string formatLocated(const SourceLocation& location, const std::string& text)
{
    if (location.line == 0 || location.column == 0)
        return text;
    return location.file + " (" + std::to_string(location.line) + "," + std::to_string(location.column) +
           "): " + text;
}

void ListReporter::report(const Diagnostic& diagnostic)
{
    diagnostics_.push_back(diagnostic);
    if (diagnostic.code != kNoError)
        ok_ = false;
}

void ThrowingReporter::report(const Diagnostic& diagnostic)
{
    if (diagnostic.code != kNoError && diagnostic.code < kWarning)
        throw ReporterError(diagnostic);
}

} // namespace ulvo::parsers
