#pragma once
// Whole-file operations and the program's own folder.
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ulvo::fs
{

// moveFile flag: the moved file gets the permissions a new file in its new folder would get.
inline constexpr unsigned kMoveResetPermissions = 1;

// Copies data, permissions and modification time. The target appears complete or not at all;
// with `overwrite` false an existing target makes the copy fail.
bool copyFile(const String& from, const String& to, bool overwrite);
// Replaces an existing target; copies and deletes across file systems.
bool moveFile(const String& from, const String& to, unsigned flags = 0);
bool deleteFile(const String& path);
// Gives the item `newName` inside its own folder, never over an item already called so.
// Throws WinApiException "Cannot rename '%1'." with the error number (80 when the name is taken).
void renameInFolder(const String& path, const String& newName);
// True when the folder exists afterwards.
bool createDirectories(const String& path);
// The same, false for an empty path: a missing folder a user once chose is made again.
bool ensureDirectory(const String& path);
// Sets the modification time of an existing file to now; creates nothing.
void touch(const String& path);
bool filesEqual(const String& a, const String& b);

// The whole file with CR LF read as LF; empty when the file cannot be read.
std::string readTextFile(const String& path);
// Replace the file atomically: the bytes go to a temporary file in the same folder that then
// takes the target's place, so a failure leaves the old file as it was. Throws WinApiException
// "Cannot write file '%1'." on failure.
void writeFile(const String& path, const void* bytes, std::size_t count);
// As writeFile, with every LF written as CR LF.
void writeTextFile(const String& path, const std::string& text);

// The running program's file; empty when it cannot be found.
String executablePath();
// Called once early at start-up: the program's folder, or the current folder when the program
// file cannot be found.
void initProgramFolder();
String programFolder();

} // namespace ulvo::fs
