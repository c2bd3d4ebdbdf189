#pragma once
// Located problem reports of the definition-file parsers, their codes, and the reporters that
// collect them or turn them into exceptions.
#include <cstdint>
#include <deque>
#include <string>

namespace ulvo::parsers
{

// Codes grouped by thousands: 1000s syntax, 2000s description-file structure, 3000s files and
// object model, 4000s warnings.
enum ErrorCode : std::int32_t
{
    kNoError = 0,
    kInternalError = 1,
    kSyntaxError = 1000,
    kUnexpectedSymbol = 1001,
    kUnicodeEncoding = 1002,
    kFailedToOpenFile = 3000,
    kFailedToReadFile = 3001,
    kRequiredObject = 3010,
    kIllegalIdentifier = 3011,
    kWarning = 4000,
};

// Where a problem lies. Line and column count from 1 (the column in bytes from the line start);
// both are 0 when unknown. The length is 0 for a single position.
struct SourceLocation
{
    std::string file;
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::int64_t offset = 0;
    std::int64_t length = 0;
};

struct Diagnostic
{
    Diagnostic() = default;
    Diagnostic(const char* message, std::int32_t code, const SourceLocation& location);
    Diagnostic(std::string&& message, std::int32_t code, const SourceLocation& location);

    std::int32_t code = kNoError;
    SourceLocation location;
    std::string message; // UTF-8
};

// The name of an error code; "Error" for codes without a name.
const char* errorName(std::int32_t code);

// "file (line,column): text" when line and column are known, else the text alone.
std::string formatLocated(const SourceLocation& location, const std::string& text);

class Reporter
{
public:
    virtual void report(const Diagnostic& diagnostic) = 0;

protected:
    ~Reporter() = default;
};

// Keeps every diagnostic in arrival order; never throws.
class ListReporter : public Reporter
{
public:
    void report(const Diagnostic& diagnostic) override;

    // False once a diagnostic with a non-zero code has arrived.
    bool ok() const { return ok_; }
    const std::deque<Diagnostic>& diagnostics() const { return diagnostics_; }

private:
    std::deque<Diagnostic> diagnostics_;
    bool ok_ = true;
};

// Throws ReporterError for every error; code 0 and warnings (4000 and up) pass silently.
class ThrowingReporter : public Reporter
{
public:
    void report(const Diagnostic& diagnostic) override;
};

} // namespace ulvo::parsers
