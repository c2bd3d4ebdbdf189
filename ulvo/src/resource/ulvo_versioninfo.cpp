#include "ulvo_versioninfo.h"

#include "ulvo_fs_file.h"

#include <filesystem>

namespace ulvo
{
namespace
{

// US English, Unicode: the translation every resource of the program carries.
constexpr std::uint32_t kProgramTranslation = 0x04B00409;

String versionText(const VersionRecord& record)
{
    return String("%0.%1.%2.%3").arg(record.major).arg(record.minor).arg(record.patch).arg(record.build);
}

} // namespace

void FileVersionInfo::reset()
{
    m_fixed = FixedFileInfo{};
    m_translations.clear();
    m_strings.clear();
    m_selected = 0;
    m_valid = false;
}

bool FileVersionInfo::load(const String& path)
{
    reset();
    if (path.empty())
        return false;
    const String own = fs::executablePath();
    std::error_code error;
    if (own.empty() || !std::filesystem::equivalent(toUtf8(path), toUtf8(own), error))
        return false;
    return loadRecord(compiledVersionRecord());
}

bool FileVersionInfo::loadOwnModule()
{
    const String own = fs::executablePath();
    return !own.empty() && load(own);
}

bool FileVersionInfo::loadRecord(const VersionRecord& record)
{
    reset();
    m_fixed.signature = kSignature;
    m_fixed.structureVersion = 0x10000;
    m_fixed.fileVersionMS = record.major << 16 | (record.minor & 0xFFFF);
    m_fixed.fileVersionLS = record.build << 16 | (record.patch & 0xFFFF);
    m_fixed.productVersionMS = m_fixed.fileVersionMS;
    m_fixed.productVersionLS = m_fixed.fileVersionLS;
    m_fixed.fileFlagsMask = 0x3F;
    m_fixed.fileOS = 0x40004;
    m_fixed.fileType = 1;
    m_translations = {kProgramTranslation};
    const String version = versionText(record);
    m_strings = {
        {L"CompanyName", L"ULVO"},
        {L"ProductName", L"Ryndesk"},
        {L"FileDescription", L"Ulvo Ryndesk"},
        {L"FileVersion", version},
        {L"ProductVersion", version},
        {L"LegalCopyright", fromUtf8(record.legalCopyright)},
        {L"BuildDateTime", fromUtf8(record.buildDateTime)},
    };
    m_valid = true;
    return true;
}

std::uint16_t FileVersionInfo::language(int index) const
{
    return static_cast<std::uint16_t>(translation(index) & 0xFFFF);
}

std::uint16_t FileVersionInfo::codePage(int index) const
{
    return static_cast<std::uint16_t>(translation(index) >> 16);
}

std::uint32_t FileVersionInfo::translation(int index) const
{
    if (!m_valid || index < 0 || index >= translationCount())
        return 0;
    return m_translations[static_cast<size_t>(index)];
}

String FileVersionInfo::stringValue(const String& name) const
{
    if (!m_valid || name.empty())
        return String();
    const auto found = m_strings.find(name);
    return found == m_strings.end() ? String() : found->second;
}

FileVersionInfo* VersionInfo::ofModule()
{
    auto* reader = new FileVersionInfo;
    reader->loadOwnModule();
    return reader;
}

FileVersionInfo* VersionInfo::ofFile(const String& path)
{
    auto* reader = new FileVersionInfo;
    reader->load(path);
    return reader;
}

std::array<int, 4> VersionInfo::fileVersion(const FileVersionInfo* reader)
{
    if (!reader || !reader->valid())
        return {0, 0, 0, 0};
    const FixedFileInfo& fixed = reader->fixedInfo();
    return {static_cast<int>(fixed.fileVersionMS >> 16), static_cast<int>(fixed.fileVersionMS & 0xFFFF),
            static_cast<int>(fixed.fileVersionLS & 0xFFFF), static_cast<int>(fixed.fileVersionLS >> 16)};
}

String VersionInfo::legalNotice(const FileVersionInfo* reader)
{
    return reader ? reader->stringValue(L"LegalCopyright") : String();
}

String VersionInfo::buildDateTime(const FileVersionInfo* reader)
{
    return reader ? reader->stringValue(L"BuildDateTime") : String();
}

void VersionInfo::release(FileVersionInfo* reader)
{
    delete reader;
}

} // namespace ulvo
