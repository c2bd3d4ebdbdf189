#pragma once
// The information text that loggers describe themselves with: a title line, then "key: value"
// lines with serial number, versions, memory geometry and counters.
#include "ulvo_string.h"

#include <cstdint>
#include <string>

namespace ryn
{

struct LoggerInfo
{
    std::string serialNumber;
    std::string version;
    std::string titleLine;
    std::string bootVersion;
    std::string identity;
    std::uint32_t lifeTimer = 0;
    std::uint32_t pageSize = 2048;
    std::uint32_t eccSize = 0;
    std::uint32_t recordTableMax = 0;
    std::uint32_t recordMax = 0;
    double odometerKm = 0.0;
    bool hasRunsFile = false;

    // A page of 256 bytes to 1 MiB with fewer ECC bytes than the page holds.
    bool hasValidGeometry() const;
};

// Fields whose keys are absent keep their values, except page size (2048) and ECC size (0).
// ulvo::Exception "Could not read logger info." for an empty text.
void parseLoggerInfo(LoggerInfo& info, const ulvo::String& text);

// Reads the information text file (Windows-1252) and parses it as above. ulvo::Exception
// "Could not read logger info." when the file cannot be read or is empty.
void readLoggerInfoText(LoggerInfo& info, const ulvo::String& path);

struct KeyValue
{
    std::string key;
    std::string value;
    // Something followed the ":", blanks included.
    bool hasValue = false;
};

// Splits at the first ":" and trims both parts (leading blanks, from the first NUL on, trailing
// blanks).
KeyValue splitKeyValue(const std::string& line);

} // namespace ryn
