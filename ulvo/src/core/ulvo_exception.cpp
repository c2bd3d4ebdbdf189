#include "ulvo_exception.h"

#include "ulvo_logging.h"

#include "os/win32_error.h"

namespace ulvo
{
String describeWin32Error(std::uint32_t code)
{
    std::string text = platform::win32ErrorText(code);
    if (!text.empty())
        return String(text);
    if (code >= 12000 && code <= 12500)
        return translate("WinHTTP Error: %0").arg(code);
    return translate("WinApi Error: %0").arg(code);
}

Exception::Exception(const String& message) : Exception(message, Unlogged{})
{
    if (logging::Logger* log = logging::logger())
        log->write(logging::Level::Error, "ulvo::Exception: ", message);
}

Exception::Exception(const String& message, Unlogged)
    : std::runtime_error(toNarrow(message)), m_message(message)
{
}

Exception::~Exception() = default;

String Exception::message() const
{
    return m_message;
}

String Exception::detail() const
{
    return m_detail;
}

void Exception::setDetail(const String& detail)
{
    m_detail = detail;
}

InternalException::InternalException(const String& message) : Exception(message, Unlogged{}) {}

ObjectExpiredException::ObjectExpiredException() : Exception("Object Expired") {}

OperationAbortedException::OperationAbortedException() : Exception("Operation Aborted") {}

WinApiException::WinApiException(std::uint32_t code) : Exception(describeWin32Error(code)), m_code(code) {}

WinApiException::WinApiException(const String& text, std::uint32_t code)
    : Exception(text + "\r\n\r\n" + describeWin32Error(code)), m_code(code)
{
}

} // namespace ulvo
