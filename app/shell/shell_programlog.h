#pragma once
// The shell's records in the program log, and the toolkit's messages routed there.
#include "ulvo_logging.h"
#include "ulvo_string.h"

#include <wx/log.h>

namespace ryn
{

// An Info record; nothing without a logger.
void logInfo(const ulvo::logging::TextPiece& text);
void logInfo(const ulvo::logging::TextPiece& text, const ulvo::logging::TextPiece& detail);
void logError(const ulvo::logging::TextPiece& text);

// The program level of a toolkit level: errors 1, warnings 2, messages and info 3, the rest 4.
ulvo::logging::Level programLogLevel(wxLogLevel level);

class AppWxLog : public wxLog
{
protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& message) override;
};

} // namespace ryn
