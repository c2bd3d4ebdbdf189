#pragma once
// Diagnostics of the A2L model: the parser kit's records under the model's names, the code
// names and the reporters every document can use.
#include "ulvo_parser_diagnostic.h"

#include <cstdint>
#include <string>

namespace A2L
{

using Location = ulvo::parsers::SourceLocation;
using Diagnostic = ulvo::parsers::Diagnostic;
using Reporter = ulvo::parsers::Reporter;

inline constexpr std::int32_t kInternal = 1;
inline constexpr std::int32_t kSyntaxError = 1000;
inline constexpr std::int32_t kUnexpectedSymbol = 1001;
inline constexpr std::int32_t kUnicodeEncoding = 1002;
inline constexpr std::int32_t kFailedToOpenFile = 3000;
inline constexpr std::int32_t kFailedToReadFile = 3001;
inline constexpr std::int32_t kIllegalIdentifier = 3011;
inline constexpr std::int32_t kWarning = 4000;

// "Error" for any code the model does not name.
const char* codeName(std::int32_t code);
// "file (line,column): text" when line and column are both known, else the text alone.
std::string formatLocation(const Location& location, const std::string& text);
// The same text under the name the log processors use.
inline std::string locationMessage(const Location& location, const std::string& message)
{
    return formatLocation(location, message);
}
// The located "name: message" form.
std::string formatDiagnostic(const Diagnostic& diagnostic);

Diagnostic makeDiagnostic(std::int32_t code, const Location& location, std::string message);

// Throws ReporterError for errors (1 to 3999); ignores 0 and warnings.
class ThrowingReporter : public Reporter
{
public:
    void report(const Diagnostic& diagnostic) override;
};

// Keeps only the diagnostic received last, warnings included.
class LastErrorReporter : public Reporter
{
public:
    void report(const Diagnostic& diagnostic) override { m_last = diagnostic; }
    const Diagnostic& last() const { return m_last; }

private:
    Diagnostic m_last;
};

} // namespace A2L
