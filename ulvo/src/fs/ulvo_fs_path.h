#pragma once
// Path texts: splitting, joining and converting paths without touching the disk (unless said).
// Paths are native POSIX paths split by the std::filesystem grammar, so a leading dot starts a
// file name rather than an extension (".profile" has none).
#include "ulvo_string.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ulvo::fs
{

// The bytes the system knows a path by. File names need not be UTF-8: a byte that is not part of
// a well-formed sequence reads as one of U+DC80-U+DCFF and writes back as itself, so every name
// on disk survives the round trip (Python's surrogateescape).
std::string native(const String& path);
String fromNative(const char* bytes);
String fromNative(std::string_view bytes);
// The name with every escaped byte shown as U+FFFD, for the user's eyes only.
String displayName(const String& name);

String fileName(const String& path);
std::wstring fileName(const std::wstring& path);
// The file name without its last extension.
String stem(const String& path);
// The last extension with its dot, or empty.
String extension(const String& path);
String extensionWithoutDot(const String& path);
// Compares `ext` (without dot) with the path's extension, ignoring ASCII case.
bool hasExtension(const String& path, const String& ext);
String parentPath(const String& path);
String removeExtension(const String& path);
// The file name without folder and without every extension ("a.tar.gz" gives "a").
String baseName(const String& path);
// `rel` appended to `dir` with a separator where needed; an absolute `rel` replaces `dir`.
String join(const String& dir, const String& rel);
bool isAbsolute(const String& path);
// The path itself when it is a folder, else its parent. Touches the disk.
String directoryOf(const String& path);
// Native paths use "/" already; kept for callers written against Windows paths.
String makePreferred(const String& path);
// A Windows path found in a document, with "\" turned into "/"; nothing else is guessed.
String fromWindowsPath(const String& path);
// Complete against the current folder; ".." is kept.
String absolutePath(const String& path);
// Complete against the current folder with "." and ".." resolved by the text alone; "/" stays.
// The empty text for an empty path or a current folder that cannot be read.
String fullPath(const String& path);
// As fullPath, but the path unchanged where that fails or the result is longer than PATH_MAX.
String systemFullPath(const String& path);

bool isUncPath(const String& text);
// "\\server" or "//server" without a share.
bool isUncServerName(const String& text);
bool isFileUrl(const String& text);
// The local path of a "file:" URL (no host or "localhost"), percent escapes decoded as UTF-8;
// the empty text when it names no local path.
String pathFromFileUrl(const String& url);
// Trims the text and turns a file URL into its path.
String toLocalPath(const String& text);

// A path that does not exist yet, numbered before the extensions: "run.vmf" gives "run000.vmf",
// "run7.vmf" gives "run008.vmf". Throws BadStringConversion when the trailing number of the
// name does not fit a signed 32-bit integer.
String makeUniquePath(const String& path);
// The first free "<stem> (<n>)<extension>" beside the path, n counting from 1, or on from the
// number of a stem that already ends in one ("a (4).xml" gives "a (5).xml"). A number is
// always added, even when the path itself is free.
String uniqueFileName(const String& path);
// The path itself while nothing is there, else uniqueFileName's.
String uniquePath(const String& path);
// A name that stays one file inside its folder: not empty, not "." or "..", without "/" and
// without control characters.
bool isPlainName(const String& name);
// "1.00 MB" or "1.00 GB".
String sizeText(std::uint64_t bytes);

} // namespace ulvo::fs
