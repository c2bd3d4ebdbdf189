#include "a2l_diagnostic.h"

#include "a2l_errors.h"

#include <utility>

namespace A2L
{

const char* codeName(std::int32_t code)
{
    // The kit names one code the model does not have.
    constexpr std::int32_t kKitOnlyCode = 3013;
    return code == kKitOnlyCode ? "Error" : ulvo::parsers::errorName(code);
}

std::string formatLocation(const Location& location, const std::string& text)
{
    return ulvo::parsers::formatLocated(location, text);
}

std::string formatDiagnostic(const Diagnostic& diagnostic)
{
    return formatLocation(diagnostic.location,
                          std::string(codeName(diagnostic.code)) + ": " + diagnostic.message);
}

Diagnostic makeDiagnostic(std::int32_t code, const Location& location, std::string message)
{
    return Diagnostic(std::move(message), code, location);
}

void ThrowingReporter::report(const Diagnostic& diagnostic)
{
    if (diagnostic.code > 0 && diagnostic.code < kWarning)
        throw ReporterError(diagnostic);
}

} // namespace A2L
