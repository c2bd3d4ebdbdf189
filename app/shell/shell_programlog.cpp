#include "shell_programlog.h"

namespace ryn
{

void logInfo(const ulvo::logging::TextPiece& text)
{
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(ulvo::logging::Level::Info, text);
}

void logInfo(const ulvo::logging::TextPiece& text, const ulvo::logging::TextPiece& detail)
{
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(ulvo::logging::Level::Info, text, detail);
}

void logError(const ulvo::logging::TextPiece& text)
{
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(ulvo::logging::Level::Error, text);
}

ulvo::logging::Level programLogLevel(wxLogLevel level)
{
    switch (level)
    {
    case wxLOG_FatalError:
    case wxLOG_Error:
        return ulvo::logging::Level::Error;
    case wxLOG_Warning:
        return ulvo::logging::Level::Warning;
    case wxLOG_Message:
    case wxLOG_Info:
        return ulvo::logging::Level::Info;
    default:
        return ulvo::logging::Level::Debug;
    }
}

void AppWxLog::DoLogTextAtLevel(wxLogLevel level, const wxString& message)
{
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(programLogLevel(level), ulvo::String(message));
}

} // namespace ryn
