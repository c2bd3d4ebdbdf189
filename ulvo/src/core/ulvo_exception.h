#pragma once
// The program's own exceptions. Making one (except InternalException) writes an Error record to the
// program log, so every failure leaves a trace even when a caller swallows it; copies write none.
#include "ulvo_string.h"

#include <cstdint>
#include <stdexcept>

namespace ulvo
{

class Exception : public std::runtime_error
{
public:
    explicit Exception(const String& message);
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    ~Exception() override;

    virtual String message() const;
    virtual String detail() const;
    void setDetail(const String& detail);

protected:
    struct Unlogged
    {
    };
    Exception(const String& message, Unlogged);

private:
    String m_message;
    String m_detail;
};

// Errors after which the program carries on as a rule (archive errors, circular references).
class NonFatalException : public Exception
{
public:
    using Exception::Exception;
};

// Faults of the program's own logic; not logged.
class InternalException : public Exception
{
public:
    explicit InternalException(const String& message);
};

// An object reached through a guarded pointer is gone.
class ObjectExpiredException : public Exception
{
public:
    ObjectExpiredException();
};

// The user cancelled a long operation.
class OperationAbortedException : public Exception
{
public:
    OperationAbortedException();
};

class ResourceNotFoundException : public Exception
{
public:
    using Exception::Exception;
};

// The system's text for a Win32-compatible error number, else "WinApi Error: %0" (or
// "WinHTTP Error: %0" for 12000-12500).
String describeWin32Error(std::uint32_t code);

// A failed system call, described by its Win32-compatible error number.
class WinApiException : public Exception
{
public:
    explicit WinApiException(std::uint32_t code);
    // The message is `text`, an empty line and the description of `code`.
    WinApiException(const String& text, std::uint32_t code);

    std::uint32_t code() const { return m_code; }

private:
    std::uint32_t m_code;
};

} // namespace ulvo
