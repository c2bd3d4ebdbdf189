#include "ulvocom_installedecu.h"

#include "ulvo_archive.h"
#include "ulvo_digest.h"
#include "ulvo_exception.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_textconv.h"
#include "ulvocom_ecuinstall.h"

#include <sys/stat.h>

namespace ulvocom
{

namespace
{

int hexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return 0;
}

ulvo::Uuid packedRevision(const ulvo::String& text)
{
    if (text.length() != 32)
        throw ulvo::Exception(L"Invalid packed uuid string");
    ulvo::Uuid revision;
    for (std::size_t i = 0; i < 16; ++i)
        revision.data()[i] =
            static_cast<std::uint8_t>(hexValue(text[2 * i]) * 16 + hexValue(text[2 * i + 1]));
    return revision;
}

EcuIdentity plainIdentity(const ulvo::String& name, const ulvo::String& version)
{
    EcuIdentity identity;
    identity.setString("Name", name);
    identity.setString("Version", version);
    identity.setUtf8("DefinitionType", "ort");
    return identity;
}

// One "ecu" element, its identity by the form of "origpath".
InstalledEcu loadInstallation(ulvo::Archive& archive, ulvo::String& name, ulvo::String& version)
{
    InstalledEcu entry;
    archive.namedValue(L"name", name);
    archive.namedValue(L"version", version);
    archive.namedValue(L"filename", entry.filename);
    archive.namedValue(L"origpath", entry.origpath);
    archive.namedValue(L"check_updates", entry.check_updates);
    if (entry.origpath.empty())
        entry.identity = plainIdentity(name, version);
    else if (entry.origpath.front() == '{')
    {
        entry.identity.parse(entry.origpath);
        entry.original_path = entry.identity.getString("OriginalPath");
    }
    else
    {
        entry.original_path = ulvo::fromUtf8(entry.origpath.c_str());
        entry.identity = plainIdentity(name, version);
        entry.identity.setUtf8("OriginalPath", entry.origpath);
    }
    entry.file_time = ulvo::fs::modifiedTime(EcuInstall::installedPath(entry));
    return entry;
}

} // namespace

InstalledEcuKey InstalledEcuKey::of(const EcuIdentity& identity)
{
    InstalledEcuKey key{identity.getString("Name"), {}};
    for (const char* versionKey : {"ModelBuildID", "Version", "EPK", "FileSha1"})
    {
        if (identity.has(versionKey))
        {
            key.version = identity.getString(versionKey);
            break;
        }
    }
    return key;
}

InstallationSet::InstallationSet()
{
    newRevision();
}

void InstallationSet::newRevision()
{
    m_revision = ulvo::Uuid(true);
}

bool InstallationSet::add(const InstalledEcu& e)
{
    const InstalledEcuKey key = InstalledEcuKey::of(e.identity);
    InstalledEcu& stored = m_byName[key.name][key.version];
    bool changed = stored.filename != e.filename || stored.original_path != e.original_path ||
                   stored.check_updates != e.check_updates || !(stored.identity == e.identity) ||
                   stored.origpath != e.origpath || stored.file_time != e.file_time;
    if (!changed && !e.original_path.empty() && ulvo::fs::isRegularFile(e.original_path))
        changed = EcuInstall::sha1OfFile(e.original_path) != EcuInstall::fileSha1(stored);
    if (changed)
    {
        stored = e;
        newRevision();
    }
    return changed;
}

bool InstallationSet::removeByKey(const InstalledEcuKey& key)
{
    const auto name = m_byName.find(key.name);
    if (name == m_byName.end())
        return false;
    const bool erased = name->second.erase(key.version) != 0;
    if (name->second.empty())
        m_byName.erase(name);
    return erased;
}

bool InstallationSet::remove(const InstalledEcu& e)
{
    bool changed = removeByKey(InstalledEcuKey::of(e.identity));
    const auto name = m_byName.find(e.identity.getString("Name"));
    if (name != m_byName.end())
    {
        const ulvo::String path = EcuInstall::installedPath(e);
        for (auto version = name->second.begin(); version != name->second.end(); ++version)
        {
            if (EcuInstall::installedPath(version->second) == path)
            {
                name->second.erase(version);
                changed = true;
                break;
            }
        }
        if (name->second.empty())
        {
            m_byName.erase(name);
            changed = true;
        }
    }
    if (changed)
        newRevision();
    return changed;
}

const InstallationSet::Versions* InstallationSet::findName(const ulvo::String& name) const
{
    if (const auto found = m_byName.find(name); found != m_byName.end())
        return &found->second;
    if (const auto alias = m_aliases.find(name); alias != m_aliases.end())
        if (const auto found = m_byName.find(alias->second); found != m_byName.end())
            return &found->second;
    return nullptr;
}

const InstalledEcu* InstallationSet::findNameVersion(const InstalledEcuKey& key) const
{
    const Versions* versions = findName(key.name);
    if (!versions)
        return nullptr;
    const auto found = versions->find(key.version);
    return found == versions->end() ? nullptr : &found->second;
}

const InstalledEcu* InstallationSet::findInVersions(const Versions& versions, const EcuIdentity& identity)
{
    const ulvo::String installPath = identity.getString("InstallPath");
    for (const auto& [version, entry] : versions)
    {
        if ((!installPath.empty() && EcuInstall::sameFile(EcuInstall::installedPath(entry), installPath)) ||
            EcuIdentity::matches(entry.identity, identity))
            return &entry;
    }
    return nullptr;
}

const InstalledEcu* InstallationSet::findByIdentity(const EcuIdentity& identity) const
{
    const InstalledEcuKey key = InstalledEcuKey::of(identity);
    if (!key.name.empty())
        if (const Versions* versions = findName(key.name))
            if (const InstalledEcu* found = findInVersions(*versions, identity))
                return found;
    for (const auto& [name, versions] : m_byName)
        if (const InstalledEcu* found = findInVersions(versions, identity))
            return found;
    return nullptr;
}

const InstalledEcu* InstallationSet::findForUninstall(const InstalledEcu& request) const
{
    if (const InstalledEcu* found = findByIdentity(request.identity))
        return found;
    const auto name = m_byName.find(request.identity.getString("Name"));
    if (name == m_byName.end())
        return nullptr;
    const ulvo::String path = EcuInstall::installedPath(request);
    for (const auto& [version, entry] : name->second)
        if (EcuInstall::installedPath(entry) == path)
            return &entry;
    return nullptr;
}

void InstallationSet::serialize(ulvo::Archive& archive)
{
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"installations"))
        return;
    if (archive.isLoading())
        load(archive);
    else
        save(archive);
}

void InstallationSet::load(ulvo::Archive& archive)
{
    m_byName.clear();
    m_aliases.clear();
    ulvo::String revision;
    if (archive.namedValue(L"revision", revision) && !revision.empty())
        m_revision = packedRevision(revision);
    else
        newRevision();
    if (!archive.enterFirstChild())
    {
        archive.leaveChild();
        return;
    }
    do
    {
        if (archive.currentName() != L"ecu")
            continue;
        ulvo::String name;
        ulvo::String version;
        InstalledEcu entry = loadInstallation(archive, name, version);
        const ulvo::String trimmed = ulvo::trimmed(name);
        if (trimmed != name)
            m_aliases[trimmed] = name;
        m_byName[name][version] = std::move(entry);
    } while (archive.nextChild());
    archive.leaveChild();
}

void InstallationSet::save(ulvo::Archive& archive)
{
    ulvo::String revision = ulvo::fromUtf8(ulvo::toHexUpper(m_revision.data(), 16).c_str());
    archive.namedValue(L"revision", revision);
    for (auto& [nameKey, versions] : m_byName)
    {
        for (auto& [versionKey, entry] : versions)
        {
            ulvo::Archive::LeaveChildGuard leave(archive);
            archive.enterChild(L"ecu");
            ulvo::String name = nameKey;
            ulvo::String version = versionKey;
            archive.namedValue(L"name", name);
            archive.namedValue(L"version", version);
            archive.namedValue(L"filename", entry.filename);
            archive.namedValue(L"origpath", entry.origpath);
            archive.namedValue(L"check_updates", entry.check_updates);
        }
    }
}

void InstallationSet::swap(InstallationSet& other) noexcept
{
    std::swap(m_revision, other.m_revision);
    m_byName.swap(other.m_byName);
    m_aliases.swap(other.m_aliases);
}

namespace EcuInstall
{

ulvo::String installedPath(const InstalledEcu& installation)
{
    if (installation.filename.find(L'/') != ulvo::String::npos)
        return installation.filename;
    return ulvo::fs::join(storeFolder(), installation.filename);
}

std::string fileSha1(const InstalledEcu& installation)
{
    const ulvo::JsonValue* stored = installation.identity.object().find("FileSha1");
    if (stored && stored->kind() == ulvo::JsonValue::Kind::String)
        return stored->asString();
    return sha1OfFile(installedPath(installation));
}

std::string sha1OfFile(const ulvo::String& path)
{
    const auto digest = ulvo::FileHash::fileSha1(path);
    return ulvo::toHexLower(digest.data(), digest.size());
}

bool sameFile(const ulvo::String& a, const ulvo::String& b)
{
    struct stat first;
    struct stat second;
    return ::stat(ulvo::fs::native(a).c_str(), &first) == 0 &&
           ::stat(ulvo::fs::native(b).c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

} // namespace EcuInstall

} // namespace ulvocom
