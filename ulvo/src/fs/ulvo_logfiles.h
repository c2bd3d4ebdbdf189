#pragma once
// The program log's files: one new file per run in the "log" folder of the per-user data folder,
// and the clean-up of old ones at start-up.
#include "ulvo_string.h"

#include <cstdint>

namespace ulvo::logging
{

// Files older than this many whole days are deleted at start-up, as are larger ones.
inline constexpr std::uint64_t kLogFileMaximumAgeDays = 14;
inline constexpr std::uint64_t kLogFileMaximumSize = 4194304;

// The "log" folder of the per-user data folder, made when missing.
String logFolder();

// A new, empty file in `folder` named by the UTC time ("yyyyMMddThhmmss"), "-", a random number
// from 0 to 10000 and ".log". It is made exclusively, so two programs starting in the same second
// never share a file; a name taken is tried again with a new number and time. Throws
// std::runtime_error "Failed to open log file stream" when no file can be made.
String newLogFilePath(const String& folder);
String newLogFilePath();

// Deletes the "*.log" files in `folder` that are more than 14 whole days old or larger than
// 4 MiB, logging each. Never throws.
void deleteOldLogFiles(const String& folder);

// Opens this run's log file, installs the process-wide logger writing to it (replacing any
// earlier one) and deletes old log files. Returns the file's path for the crash reports. Throws
// std::runtime_error "Failed to open log file stream", leaving the logger as it was.
String startProgramLog();

} // namespace ulvo::logging
