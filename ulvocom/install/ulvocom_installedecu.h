#pragma once
// The installations the manifest lists: one installed definition file each, by name and version.
#include "ulvo_string.h"
#include "ulvo_uuid.h"
#include "ulvo_variant.h"
#include "ulvocom_ecuidentity.h"

#include <cstdint>
#include <map>
#include <string>

namespace ulvo
{
class Archive;
}

namespace ulvocom
{

struct InstalledEcu
{
    // The file name inside the store folder; a value with a folder part is a full path.
    ulvo::String filename;
    ulvo::String original_path;
    bool check_updates = true;
    EcuIdentity identity;
    // The identity's JSON text as the manifest holds it.
    std::string origpath;
    // Last-write time of the installed file (FILETIME ticks), 0 when it is absent; never stored.
    std::uint64_t file_time = 0;
};

struct InstalledEcuKey
{
    ulvo::String name;
    ulvo::String version;

    // Name and the version key: "ModelBuildID", else "Version", else "EPK", else "FileSha1".
    static InstalledEcuKey of(const EcuIdentity& identity);
};

class InstallationSet
{
public:
    using Versions = std::map<ulvo::String, InstalledEcu, ulvo::Utf16Less>;
    using Names = std::map<ulvo::String, Versions, ulvo::Utf16Less>;

    InstallationSet();

    const ulvo::Uuid& revision() const { return m_revision; }
    const Names& byName() const { return m_byName; }

    // True when the set changed; a change takes a new revision.
    bool add(const InstalledEcu& installation);
    bool remove(const InstalledEcu& installation);
    bool removeByKey(const InstalledEcuKey& key);

    const Versions* findName(const ulvo::String& name) const;
    const InstalledEcu* findNameVersion(const InstalledEcuKey& key) const;
    const InstalledEcu* findByIdentity(const EcuIdentity& identity) const;
    // The stored installation an uninstall request stands for.
    const InstalledEcu* findForUninstall(const InstalledEcu& request) const;

    // The "installations" element of the manifest. Loading throws ulvo::Exception "Invalid packed
    // uuid string" for a revision that is not 32 characters long.
    void serialize(ulvo::Archive& archive);
    void swap(InstallationSet& other) noexcept;

private:
    static const InstalledEcu* findInVersions(const Versions& versions, const EcuIdentity& identity);
    void load(ulvo::Archive& archive);
    void save(ulvo::Archive& archive);
    void newRevision();

    ulvo::Uuid m_revision;
    Names m_byName;
    std::map<ulvo::String, ulvo::String, ulvo::Utf16Less> m_aliases;
};

namespace EcuInstall
{

// `filename` itself when it has a folder part, else the store folder joined with it.
ulvo::String installedPath(const InstalledEcu& installation);
// The identity's "FileSha1" when it is a string, else the SHA-1 of the installed file.
std::string fileSha1(const InstalledEcu& installation);
// Lower-case hexadecimal SHA-1 of a file.
std::string sha1OfFile(const ulvo::String& path);
// Both exist and are one file (device and inode).
bool sameFile(const ulvo::String& a, const ulvo::String& b);

} // namespace EcuInstall

} // namespace ulvocom
