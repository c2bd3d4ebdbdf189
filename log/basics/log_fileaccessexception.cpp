/*
 * Both constructors end in one base call carrying the Unlogged tag; the default one supplies
 * translated text.
 */
#include "log_fileaccessexception.h"

#include "ulvo_stringarg.h"

namespace ryn
{

LogFileAccessException::LogFileAccessException() : LogFileAccessException(ulvo::translate("Access denied")) {}

LogFileAccessException::LogFileAccessException(const ulvo::String& message)
    : ulvo::Exception(message, Unlogged{})
{
}

} // namespace ryn
