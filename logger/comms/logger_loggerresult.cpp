/*
 * Gives a result code its translated text; the constructor derives the text from the code, so the
 * two always agree.
 */
#include "logger_loggerresult.h"

#include "ulvo_stringarg.h"

namespace ryn
{

LoggerResult::LoggerResult(Code code) : code_(code), text_(textOf(code)) {}

ulvo::String LoggerResult::textOf(Code code)
{
    switch (code)
    {
    case Success:
        return {};
    case PossibleCorruption:
        return ulvo::translate(L"Possible Corruption Detected");
    case Aborted:
        return ulvo::translate(L"Aborted");
    case Failed:
        return ulvo::translate(L"Failed");
    case NothingToDownload:
        return ulvo::translate(L"Nothing to Download");
    }
    // Placed after the switch, so a code without a name, such as 7, ends here.
    return ulvo::translate(L"Unspecified");
}

} // namespace ryn
