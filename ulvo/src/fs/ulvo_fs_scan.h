#pragma once
// Listing the files under a folder, for worker threads: a run flag cancels between entries,
// callbacks report progress and folder errors. Folder errors are never thrown.
#include "ulvo_string.h"

#include <atomic>
#include <vector>

namespace ulvo::fs
{

// A callback is empty when both parts are null; an empty callback is never called.
struct ScanErrorCallback
{
    void* context = nullptr;
    void (*function)(void* context, const String& message) = nullptr;
};

struct ScanProgressCallback
{
    void* context = nullptr;
    void (*function)(void* context) = nullptr;
};

// The scan goes on while the flag holds true; another thread clears it to cancel. A null flag
// never cancels.
using RunFlag = std::atomic<bool>;

// Appends the full paths of the files under `folder` (not folders) whose full path matches one
// of the ";"-separated wildcard patterns: a folder's files first, then its subfolders' in listing
// order. False, with `out` unchanged, when cancelled, when `folder` is empty or missing, or when
// a subfolder vanished. A folder reached twice (through links) is scanned once.
bool scanFolder(const String& folder, const String& patterns, std::vector<String>& out, bool recursive,
                const RunFlag* running, const ScanErrorCallback& onError = {},
                const ScanProgressCallback& onProgress = {});
bool scanFolder(const String& folder, const String& patterns, std::vector<String>& out);

// Appends the full paths of the direct subfolders whose names match the one wildcard pattern.
// Paths found before a cancel stay in `out`.
bool listFolders(const String& folder, const String& namePattern, std::vector<String>& out,
                 const RunFlag* running, const ScanErrorCallback& onError = {},
                 const ScanProgressCallback& onProgress = {});

} // namespace ulvo::fs
