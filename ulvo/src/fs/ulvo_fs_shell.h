#pragma once
// Asking the desktop to show files and web addresses, and copying, moving, renaming and
// deleting the way the file manager would, except that an existing target is never replaced:
// there is no one to ask, so the operation is refused and nothing is lost.
#include "ulvo_string.h"

#include <cstdint>
#include <vector>

namespace ulvo::fs
{

// Any other value counts as Copy.
enum class ShellOperation : std::int32_t
{
    Copy = 0,
    Delete = 1,
    Move = 2,
    Rename = 3,
};

// Opens an existing file or folder (a path or a "file:" address) or an http, https or mailto
// address with the desktop's program for it. Anything else is refused. False when refused or
// when the opener failed.
bool shellOpen(const String& path);
// Opens an existing folder in the file manager.
bool shellExplore(const String& folder);
// Shows an existing file or folder selected in the file manager, else opens its folder.
bool showInExplorer(const String& path);
// The "file://" address of an absolute path, each name percent-encoded.
String fileUrl(const String& absolutePath);

// Copy and Move take one destination (an existing folder receives every source; otherwise it is
// the new path of a single source, or the folder made for several) or one destination per
// source. Rename takes one destination per source, a new name in the same folder. Delete puts
// the sources in the trash where the desktop has one, else deletes them. Nothing is started
// when a source is missing, a target exists or a folder would go inside itself; an operation that
// fails midway leaves the items already done. True with no sources.
bool shellFileOperation(ShellOperation operation, const std::vector<String>& sources,
                        const std::vector<String>& destinations);
bool shellMove(const std::vector<String>& sources, const String& destinationFolder);
// Puts one file or empty folder in the trash (or deletes it where there is none).
bool recycleFile(const String& path);
// The same for a folder with everything in it.
bool recycleTree(const String& path);

} // namespace ulvo::fs
