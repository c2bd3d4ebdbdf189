#pragma once
// What a log conversion throws: its own failures, a file it cannot read, and the tool's stop.
#include "ulvo_exception.h"

namespace ulvocom
{

class ProcessLogException : public ulvo::Exception
{
public:
    using ulvo::Exception::Exception;
};

// A log file that cannot be processed.
class BadLogFile : public ProcessLogException
{
public:
    using ProcessLogException::ProcessLogException;
};

// The tool that started the conversion asked it to stop.
class ProcessLogAborted : public ulvo::Exception
{
public:
    ProcessLogAborted() : ulvo::Exception("Aborted") {}
};

} // namespace ulvocom
