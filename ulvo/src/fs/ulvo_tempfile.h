#pragma once
// Temporary files in a private folder of this process, and the clean-up of old files.
#include "ulvo_string.h"

namespace ulvo
{

namespace fs
{

// The private temporary folder of this process, with a trailing "/": a folder only its owner may
// enter (0700) under $TMPDIR or /tmp, made on first use and removed with its contents when the
// process ends. Throws WinApiException "GetTempPath() failed:" when it cannot be made.
String tempPath();

// A new, empty file (O_EXCL, mode 0600) in tempPath() named `prefix`, "-", a new UUID and ".tmp";
// the caller uses and deletes it. Throws Exception "Failed to generate temporary file name".
String makeTempFileName(const String& prefix);

// The system's temporary folder itself: $TMPDIR when it names a folder, else "/tmp".
String systemTempFolder();

// Whether a new file can be made and opened for writing in the folder. Throws as
// GenerateTemporaryFileName when no file can be made there.
bool isFolderWritable(const String& folder);

} // namespace fs

// A new, empty file (mode 0600) named by up to three characters of `prefix`, six random
// characters and ".tmp", in `folder` or in fs::tempPath() when `folder` is empty. The caller
// uses and deletes it. Throws WinApiException "GenerateTemporaryFileName()" on failure.
String GenerateTemporaryFileName(const String& prefix, const String& folder = String());
// The same in the existing sub-folder `subFolder` of fs::tempPath().
String GenerateTemporaryFileNameSubDir(const String& prefix, const String& subFolder);

// Deletes the files directly in `folder` whose paths match the ";"-separated wildcard patterns
// and that were last written more than 60 days ago. Never throws; writes its steps to the
// program log.
void DeleteFilesOlderThanDays(const String& folder, const String& patterns);

} // namespace ulvo
