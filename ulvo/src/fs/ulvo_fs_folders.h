#pragma once
// The system's folders and the program's own folders inside them: a maker folder followed by a
// product folder under the per-user data, the all-users data and the documents folders.
#include "ulvo_string.h"

#include <cstdint>
#include <vector>

namespace ulvo
{

// The two levels of every application folder; also name the registry keys of the application.
inline const String makerFolderName = L"ULVO";
inline const String productFolderName = L"Ryndesk";

namespace fs
{

enum class FolderKind : std::int32_t
{
    ProgramFiles = 0,
    RoamingAppData = 1,
    LocalAppData = 2,
    // Read-only for the user as a rule: a folder made there falls back to the per-user one.
    CommonAppData = 3,
    Documents = 4,
    CommonDocuments = 5,
    Windows = 6,
    Downloads = 7,
    ProgramFilesX86 = 8,
};

// The folder of a kind: the per-user data folders are $XDG_DATA_HOME, the all-users ones the
// first entry of $XDG_DATA_DIRS, documents and downloads the desktop's user folders, program
// files $ProgramW6432 or /opt, and the system folder /usr. Throws for a kind outside the table,
// as GetCSIDL does; otherwise empty when the folder is unknown.
String knownFolder(FolderKind kind);

// $RYN_DATA_DIR made absolute, empty unless set: it replaces the per-user application folder,
// so that tests and trials leave the user's own data alone.
String appDataOverride();

// The kind's folder joined with "ULVO/Ryndesk", the program folder standing in for an unknown
// one; never empty. With `create` the folder and its parents are made (a failure is ignored);
// an all-users folder that cannot be made or written gives the matching per-user folder instead.
String appFolder(FolderKind kind, bool create);

// The per-user application folder, made when missing.
String userDataFolder();
// The all-users application folders in search order: "ULVO/Ryndesk" inside each entry of
// $XDG_DATA_DIRS; the first is appFolder's for CommonAppData. Nothing is made.
std::vector<String> sharedDataFolders();
// `relative` inside the per-user folder, which is made; `relative` itself is not.
String userDataPath(const String& relative);
// The same with the folder `relative` made too.
String userDataSubfolder(const String& relative);
// The all-users application folder, made when missing.
String sharedDataFolder();
// `relative` inside the all-users folder (made); made too with `create`.
String knownFolderPath(const String& relative, bool create);
// The application folder inside the user's documents.
String documentsFolder(bool create);
// `relative` inside the documents application folder; with `create` both are made.
String userFolderPath(const String& relative, bool create);
// The user's downloads folder itself, without the application levels.
String downloadsFolder();

} // namespace fs

// The CSIDL number of a kind from ProgramFiles to Windows; throws Exception "GetCSIDL(): Invalid
// path constant %1" for any other.
int GetCSIDL(fs::FolderKind kind);

} // namespace ulvo
