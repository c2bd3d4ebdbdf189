#pragma once
// Where installed ECU definitions live and how the rest of the program asks for them: the per-user
// store folder, the manifest of installations and the lookups over it.
#include "ulvo_string.h"
#include "ulvocom_ecuidentity.h"

#include <mutex>
#include <thread>

namespace ulvocom
{

class EcuInstallHandler;
struct InstalledEcu;
struct InstalledEcuKey;

namespace EcuInstall
{

// One process-wide recursive lock over the store, its folder name and the manifest.
class StoreLock
{
public:
    static void lock();
    static void unlock();
};

class StoreLockHold
{
public:
    StoreLockHold() { StoreLock::lock(); }
    ~StoreLockHold() { StoreLock::unlock(); }
    StoreLockHold(const StoreLockHold&) = delete;
    StoreLockHold& operator=(const StoreLockHold&) = delete;
};

// The singleton, made on first use; a failed construction is retried on the next call.
EcuInstallHandler& handler();

// $XDG_DATA_HOME/<folder name>/ORT, made when missing.
ulvo::String storeFolder();
// The application-data override folder when one is set, else $XDG_DATA_HOME, then
// <folder name>/v4_00; made when missing.
ulvo::String manifestFolder();
ulvo::String manifestPath();
// Read-only folders searched for definitions: <each $XDG_DATA_DIRS entry>/<folder name>/ORT.
std::vector<ulvo::String> sharedStoreFolders();
// "ULVO" unless the application set another.
void setFolderName(const ulvo::String& name);
// The user's "Ort" value of Software\ULVO\Ulvocom\Dir; empty on any failure.
ulvo::String registryDefinitionFolder();

bool findByIdentity(const EcuIdentity& identity, InstalledEcu* out = nullptr);
bool findByNameVersion(const InstalledEcuKey& key, InstalledEcu* out = nullptr);
// Installed path of the installation found for the identity; empty when none.
ulvo::String installedPathFor(const EcuIdentity& identity);
// Whether a file or folder exists at the installed path for the identity.
bool storeHasInstalledPath(const EcuIdentity& identity);
// Makes storeHasInstalledPath the program's isInstalledPath test.
void registerInstalledPathTest();

// Records the definition file at `path` (an ORT file, an A2L file or a definition archive).
void install(InstalledEcu* request);
void installFile(const ulvo::String& path);

} // namespace EcuInstall

} // namespace ulvocom
