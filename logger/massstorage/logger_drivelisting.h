#pragma once
// One listing of a logger drive's root: the model's file names found without regard to case
// (drives and folders differ in case rules) and the numbered log files "<prefix><run>.<ext>".
#include "ulvo_string.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace ryn
{

struct LogFileEntry
{
    ulvo::String path;
    std::int64_t run = 0;
};

using LogFileEntries = std::vector<LogFileEntry>;

class DriveListing
{
public:
    // False when the folder cannot be listed or the flag was cleared meanwhile.
    bool read(const ulvo::String& folder, const std::atomic<bool>* running);

    // The path of the file of that name, in the case the drive gives it, else the name as given
    // joined to the folder; empty for an empty name.
    ulvo::String pathOf(const ulvo::String& name) const;
    bool contains(const ulvo::String& name) const;
    // Sorted by run number; runs beyond the 32-bit range are skipped.
    LogFileEntries logFiles(const ulvo::String& prefix, const ulvo::String& extension) const;

private:
    std::optional<ulvo::String> find(const ulvo::String& name) const;

    ulvo::String folder_;
    std::vector<ulvo::String> names_;
};

// The run of a name "<prefix><decimal>.<ext>" (case ignored), none for any other name.
std::optional<std::int64_t> logFileRun(const ulvo::String& name, const ulvo::String& prefix,
                                       const ulvo::String& extension);
// The last valid "Laps:" line of a run's ".nfo" text; -1 without one.
std::int32_t lapBeaconsOf(const std::string& text);

} // namespace ryn
