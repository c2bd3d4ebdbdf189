#pragma once
// A private temporary folder for the files a benchmark generates, gone when the process ends
// however it ends. It is removed at exit, and a watcher process removes it once the benchmark's
// end of a pipe closes, so an abort, a crash or a signal leaves nothing behind either.
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace ryn::bench
{

void watchTempFolder(const std::string& folder);

// A new folder named <prefix>-XXXXXX under the system's temporary folder.
std::filesystem::path makeTempFolder(const char* prefix);

// Not tmpfs nor ramfs: files there are read from the page cache of a disk, as users keep them.
bool onDiskFileSystem(const std::filesystem::path& folder);

// A private temporary folder under /var/tmp unless TMPDIR says otherwise; a folder that is not on
// a disk file system ends the benchmark with a message to set TMPDIR.
std::filesystem::path makeDiskFolder(const char* prefix);

// Writes a generated input out to its disk, so that timings that follow do not share the disk
// and the dirty-page budget with its writeback.
void settleFile(const std::filesystem::path& path);

} // namespace ryn::bench
