/*
 * Recognises a start left all zero, even when its weekday alone is set.
 */
#include "log_logrunlist.h"

namespace ryn
{

bool isUnknownStart(const ulvo::SYSTEMTIME& start)
{
    return start.wYear == 0 && start.wMonth == 0 && start.wDay == 0 && start.wHour == 0 &&
           start.wMinute == 0 && start.wSecond == 0 && start.wMilliseconds == 0;
}

} // namespace ryn
