#pragma once
// Where log channels keep computed sample data between runs: one folder per log file inside the
// program's per-user cache folder, one file per channel.
#include "ulvo_string.h"

namespace ryn
{

class LogChannel;

// "cache" inside the per-user application folder; not made here.
ulvo::String channelCacheFolder();
// The digest text of the path, "-" and the path's file name, inside the cache folder; made (the
// folder itself private to the user) when missing. Empty for an empty path.
ulvo::String logFileCacheFolder(const ulvo::String& logPath);
// The folder of the file the channel's data source reads; empty without a data source.
ulvo::String logFileCacheFolder(const LogChannel& channel);
// Empty when the log file folder is empty.
ulvo::String channelCacheFile(const LogChannel& channel);

// The digest text of a log file path: GOST R 34.11-94 over its UTF-16LE form, eight words.
std::string logPathDigestText(const ulvo::String& logPath);
// The channel's name as a file name of the folder: characters file systems refuse become "_";
// names that would address the folder itself, its parent or nothing get a leading "_"; long names
// are cut and end with their CRC-32.
ulvo::String channelCacheFileName(const ulvo::String& channelName);

} // namespace ryn
