#pragma once
// How models and views find the project's log files by name or by index.
#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

class LogFile;

class LogFileSource
{
public:
    // The log file of that name or path; relative paths are resolved against the project's folder.
    virtual LogFile* findLogFile(const ulvo::String& name) = 0;
    // The path relative to the project's folder where it lies below it.
    virtual ulvo::String makeRelativePath(const ulvo::String& path) = 0;
    virtual std::uint64_t getLogFileCount() = 0;
    // Null out of range.
    virtual LogFile* getLogFile(unsigned index) = 0;

protected:
    ~LogFileSource() = default;
};

} // namespace ryn
