#pragma once
// Raised by log data access when a log's data cannot be read: the log went away, or reading a
// protected log was refused. Background workers catch it and drop their current job; the
// exception itself logs nothing, the worker says so once.
#include "ulvo_exception.h"

namespace ryn
{

class LogFileAccessException : public ulvo::Exception
{
public:
    // "Access denied".
    LogFileAccessException();
    explicit LogFileAccessException(const ulvo::String& message);
};

} // namespace ryn
