#include "install_ortloading.h"

#include "os/xdg.h"
#include "ulvo_filestream.h"
#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_memorystream.h"
#include "ulvo_storageerror.h"
#include "ulvo_tempfile.h"
#include "ulvo_textconv.h"
#include "ulvocom_archivesignature.h"
#include "ulvocom_definitionfiles.h"
#include "ulvocom_ortarchive.h"
#include "ulvocom_ortexceptions.h"
#include "ulvocom_zorazahash.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace tqcore
{

namespace
{

using ulvocom::ZorAza;
using ulvocom::ZorAzaAccess;
using ulvocom::ZorAzaArchive;

constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;
constexpr int kOrtKind = 2;
constexpr int kA2lKind = 4;

bool isHexText(const std::string& text)
{
    return !text.empty() && text.size() <= 128 &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::vector<std::uint8_t> hexBytes(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t at = 0; at + 1 < text.size(); at += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(at, 2), nullptr, 16)));
    return bytes;
}

// Entries that need a key or fail their MAC behave as absent.
bool passesAccess(const ZorAzaArchive& archive, std::size_t index, const ZorAzaAccess& access)
{
    const ZorAza& entry = archive.entry(index);
    if (entry.keyNumberEnciphered() && access.keyNumber < 0)
        return false;
    if (entry.encryption != 0 && access.password.empty() && !entry.keyNumberEnciphered())
        return false;
    try
    {
        return archive.verifyEntry(index, access);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Only the name's last component, and nothing that could leave the cache folder.
ulvo::String cacheFileName(const ZorAza& entry, std::size_t index)
{
    std::string name = entry.name;
    if (const std::size_t cut = name.find_last_of("/\\"); cut != std::string::npos)
        name.erase(0, cut + 1);
    const bool control = std::any_of(
        name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    if (name.empty() || name == "." || name == ".." || control)
        return ulvo::String(L"e" + std::to_wstring(index));
    return ulvo::fromUtf8(name.c_str());
}

struct CacheDigest
{
    std::string text;
    std::uint16_t kind = 0;
};

CacheDigest cacheDigest(const ZorAzaArchive& archive, ulvo::TStream& archiveFile, std::size_t index)
{
    const ZorAza& entry = archive.entry(index);
    CacheDigest digest;
    if (!entry.hash.empty())
        digest = {ulvo::toHexUpper(entry.hash.data(), entry.hash.size()), entry.contentHash};
    else if (entry.type == ZorAza::kDefinition && entry.index == 0)
        digest = {archive.header().getUtf8("FileSha1"), 2};
    if (isHexText(digest.text))
        return digest;
    archiveFile.seek(entry.dataOffset, 0);
    const std::vector<std::uint8_t> sha = ulvocom::ZorAzaHash_SHA256().compute(archiveFile, entry.length);
    return {ulvo::toHexLower(sha.data(), sha.size()), 0};
}

bool cachedFileMatches(const ulvo::String& target, const CacheDigest& digest, const ulvocom::ZorAzaHash& hash)
{
    ulvo::TFileStream file(target, ulvo::Win32File::kRead);
    std::vector<std::uint8_t> actual = hash.compute(file, static_cast<std::uint64_t>(file.size()));
    const std::vector<std::uint8_t> expected = hexBytes(digest.text);
    // The SHA-1 form fills only the front of a longer digest.
    if (actual.size() > expected.size() && expected.size() >= 20)
        actual.resize(expected.size());
    return !expected.empty() && actual == expected;
}

ulvo::String cacheBaseFolder(const OrtLoadContext& context)
{
    if (!context.extractionFolder.empty())
        return context.extractionFolder;
    return ulvo::fs::tempPath();
}

// Refuses anything but a fresh regular file: a link planted at the target is never followed.
bool writeNewFile(const std::filesystem::path& target, const ulvo::TDynamicMemStream& bytes)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::uint8_t* at = bytes.data();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0)
    {
        const ssize_t written = ::write(fd, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        at += written;
        left -= static_cast<std::size_t>(written);
    }
    const bool ok = ::close(fd) == 0 && left == 0;
    if (!ok)
        ::unlink(target.c_str());
    return ok;
}

ExtractedEntry extractToMemory(ExtractedEntry result, const ZorAzaArchive& archive, std::size_t index,
                               const ZorAzaAccess& access)
{
    ulvo::TDynamicMemStream buffer;
    if (!archive.readEntry(index, buffer, access))
        return result;
    result.path = ulvo::fromUtf8(archive.entry(index).name.c_str());
    result.data =
        std::make_shared<const std::vector<std::uint8_t>>(buffer.data(), buffer.data() + buffer.size());
    return result;
}

ExtractedEntry extractToCache(ExtractedEntry result, const OrtLoadContext& context,
                              const ZorAzaAccess& access, const ZorAzaArchive& archive,
                              ulvo::TStream& archiveFile, std::size_t index)
{
    namespace stdfs = std::filesystem;
    const ZorAza& entry = archive.entry(index);
    const CacheDigest digest = cacheDigest(archive, archiveFile, index);
    const stdfs::path base = ulvo::fs::native(cacheBaseFolder(context));
    const stdfs::path folder = base / digest.text;
    stdfs::create_directories(folder);
    if (stdfs::is_symlink(folder) || !stdfs::is_directory(folder))
        return result;
    ulvo::String name = cacheFileName(entry, index);
    if (ulvo::fs::extension(name).empty() && entry.type == ZorAza::kDefinition && archive.header().isOrt())
        name += L".ort";
    const stdfs::path target = folder / ulvo::fs::native(name);
    if (target.parent_path() != folder)
        return result;
    const ulvo::String targetText = ulvo::fromUtf8(target.c_str());
    struct stat info
    {
    };
    if (::lstat(target.c_str(), &info) == 0)
    {
        if (S_ISREG(info.st_mode) && digest.kind != 0)
        {
            const ulvocom::ZorAzaHash* hash = ulvocom::zorAzaHash(digest.kind);
            if (!hash)
                return result;
            if (cachedFileMatches(targetText, digest, *hash))
            {
                result.path = targetText;
                return result;
            }
        }
        if (::unlink(target.c_str()) != 0)
            return result;
    }
    ulvo::TDynamicMemStream buffer;
    if (archive.readEntry(index, buffer, access) && writeNewFile(target, buffer))
        result.path = targetText;
    return result;
}

std::string wholeText(const ExtractedEntry& entry)
{
    if (entry.data)
        return {entry.data->begin(), entry.data->end()};
    std::ifstream in(ulvo::fs::native(entry.path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The first file of the folder named `name` + ".*edx", in name order.
ulvo::String extensionFileIn(const ulvo::String& folder, const ulvo::String& name)
{
    std::error_code error;
    std::vector<ulvo::String> matches;
    const ulvo::String head = (name + L".").Lower();
    for (const auto& item : std::filesystem::directory_iterator(ulvo::fs::native(folder), error))
    {
        if (!item.is_regular_file(error))
            continue;
        const ulvo::String file = ulvo::fromUtf8(item.path().filename().c_str());
        const ulvo::String lowered = file.Lower();
        if (lowered.length() >= head.length() + 3 && lowered.StartsWith(head) && lowered.EndsWith(L"edx"))
            matches.push_back(ulvo::fromUtf8(item.path().c_str()));
    }
    std::sort(matches.begin(), matches.end());
    return matches.empty() ? ulvo::String() : matches.front();
}

bool attachExtensionNamed(ulvocom::Ort& definition, const ulvo::String& name)
{
    for (const ulvo::String& folder : ExtensionFolders())
    {
        const ulvo::String path = extensionFileIn(folder, name);
        if (path.empty())
            continue;
        std::ifstream in(ulvo::fs::native(path), std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        if (text.empty())
            continue;
        definition.addExtension(ulvocom::makeExtensionFileSource(path, std::move(text)));
        return true;
    }
    return false;
}

ulvocom::OrtPtr loadFrom(ulvocom::OrtArchive& archive)
{
    ulvocom::OrtPtr ort(new ulvocom::Ort);
    ort->serialize(archive);
    return ort;
}

// The extracted body is an ORT file whatever its entry was called.
ulvocom::OrtPtr loadExtracted(const ExtractedEntry& entry)
{
    ulvocom::OrtArchive archive;
    if (entry.data)
        archive.openMemory(entry.data->data(), entry.data->size());
    else
        archive.open(entry.path, ulvocom::OrtArchive::kReading);
    return loadFrom(archive);
}

// A failure of the entry names the archive the user chose, not where its entry was put.
ulvocom::OrtPtr loadExtractedFrom(const ExtractedEntry& entry, const ulvo::String& archivePath)
{
    try
    {
        return loadExtracted(entry);
    }
    catch (const ulvocom::OrtArchiveNotDefinitionException&)
    {
        throw ulvocom::OrtArchiveNotDefinitionException(archivePath);
    }
    catch (const ulvocom::OrtArchiveSignatureException&)
    {
        throw ulvocom::OrtArchiveSignatureException(archivePath);
    }
}

} // namespace

int DefinitionKindOf(const ulvocom::EcuIdentity& identity)
{
    if (identity.isOrt())
        return kOrtKind;
    return identity.isA2l() ? kA2lKind : 0;
}

ExtractedEntry ExtractArchiveEntry(const OrtLoadContext& context, const ZorAzaAccess& access,
                                   const ZorAzaArchive& archive, ulvo::TStream& archiveFile,
                                   std::size_t index)
{
    const ZorAza& entry = archive.entry(index);
    ExtractedEntry result;
    result.entryType = entry.type;
    if (entry.type == ZorAza::kDefinition)
        result.definitionKind = DefinitionKindOf(archive.header());
    // Deciphered bytes never reach the disk.
    if (!entry.iv.empty())
        return extractToMemory(std::move(result), archive, index, access);
    return extractToCache(std::move(result), context, access, archive, archiveFile, index);
}

ExtractedEntry ExtractArchiveDefinition(const OrtLoadContext& context, const ulvo::String& archivePath,
                                        const ZorAzaAccess& access)
{
    ulvo::TFileStream file(archivePath, ulvo::Win32File::kRead);
    const ZorAzaArchive archive(file, true);
    for (std::size_t index = 0; index < archive.entryCount(); ++index)
    {
        const ZorAza& entry = archive.entry(index);
        if (entry.type != ZorAza::kDefinition || !passesAccess(archive, index, access))
            continue;
        if (entry.index == kNoIndex || DefinitionKindOf(archive.header()) == kA2lKind)
            return {};
        return ExtractArchiveEntry(context, access, archive, file, index);
    }
    return {};
}

void LoadArchiveExtensions(ulvocom::Ort& definition, const OrtLoadContext& context,
                           const ZorAzaAccess& access, const ulvo::String& archivePath)
{
    ulvo::TFileStream file(archivePath, ulvo::Win32File::kRead);
    const ZorAzaArchive archive(file, true);
    std::vector<ulvocom::ExtensionFileSourcePtr> added;
    for (std::size_t index = 0; index < archive.entryCount(); ++index)
    {
        if (archive.entry(index).type != ZorAza::kExtension || !passesAccess(archive, index, access))
            continue;
        const ExtractedEntry entry = ExtractArchiveEntry(context, access, archive, file, index);
        if (!entry.path.empty())
            added.push_back(ulvocom::makeExtensionFileSource(entry.path, wholeText(entry)));
    }
    for (ulvocom::ExtensionFileSourcePtr& source : added)
        definition.addExtension(std::move(source));
}

std::vector<ulvo::String> ExtensionFolders()
{
    std::vector<ulvo::String> folders{ulvo::fs::userDataSubfolder(L"edx")};
    for (const std::string& shared : platform::dataDirs())
        folders.push_back(ulvo::fromUtf8((shared + "/ULVO/Ryndesk/edx").c_str()));
    return folders;
}

bool LoadExtensionFiles(ulvocom::Ort& definition)
{
    if (!definition.extensions().empty())
        return false;
    const ulvo::String identityText = definition.identityText();
    if (identityText.find_first_of(L"\\/") == ulvo::String::npos && !identityText.empty() &&
        attachExtensionNamed(definition, identityText))
        return true;
    const ulvo::String name = ulvo::String(definition.name()).Strip(wxString::both);
    return !name.empty() && attachExtensionNamed(definition, name);
}

ulvocom::OrtPtr LoadOrtFile(const OrtLoadContext& context, const ulvo::String& path,
                            const ulvocom::InstalledEcu* installation)
{
    const bool archive = ulvocom::EcuInstall::isArchiveFile(path);
    if (!archive && !ulvocom::EcuInstall::isOrtFile(path))
        return {};
    try
    {
        ulvocom::OrtPtr ort;
        if (archive)
        {
            ulvocom::requireTrustedArchiveSignature(path);
            const ExtractedEntry entry = ExtractArchiveDefinition(context, path, ZorAzaAccess{});
            if (entry.definitionKind != kOrtKind || (entry.path.empty() && !entry.data))
                return {};
            ort = loadExtractedFrom(entry, path);
        }
        else
        {
            int version = 0;
            ort = ulvocom::EcuInstall::loadOrtFile(path, version);
        }
        if (!ort)
            return {};
        if (installation)
            ort->setFileSha1(ulvocom::EcuInstall::fileSha1(*installation));
        if (archive)
            LoadArchiveExtensions(*ort, context, ZorAzaAccess{}, path);
        LoadExtensionFiles(*ort);
        return ort;
    }
    catch (const ulvo::ArchiveInvalidFileException&)
    {
        return {};
    }
}

} // namespace tqcore
