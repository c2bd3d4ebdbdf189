#include "ulvocom_firmwarefile.h"

#include "ulvo_exception.h"
#include "ulvo_fs_path.h"
#include "ulvo_mappedfile.h"
#include "ulvo_stringarg.h"
#include "ulvocom_firmwareimage.h"
#include "ulvocom_ort.h"
#include "ulvocom_pgmfile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <vector>

namespace ulvocom
{

namespace
{

constexpr std::array<std::size_t, 4> kPreferredOffsets = {0x0, 0x200, 0x4000, 0x5000};
constexpr std::size_t kCandidateLength = 13;

std::string lowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

bool startsAsDefinition(std::string_view bytes)
{
    for (const std::string_view header : {std::string_view("ULVO INI File"), std::string_view("BRINDLE")})
        if (bytes.substr(0, header.size()) == header.substr(0, std::min(header.size(), bytes.size())) &&
            !bytes.empty())
            return true;
    return false;
}

EcuIdentity builtIdentity(std::string_view name, std::string_view version)
{
    EcuIdentity identity;
    // Single bytes stand for themselves, as the ANSI code page reads them.
    identity.setString("Name", ulvo::String(std::wstring(name.begin(), name.end())));
    identity.setString("Version", ulvo::String(std::wstring(version.begin(), version.end())));
    identity.setUtf8("DefinitionType", "ort");
    return identity;
}

bool isCandidate(std::string_view text)
{
    const std::string_view tail = text.substr(text.size() - 4);
    return std::count_if(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; }) >= 2;
}

std::size_t editDistance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
    {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
        {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

struct Candidate
{
    std::string text;
    std::size_t offset;
};

std::vector<Candidate> candidates(std::string_view bytes)
{
    std::vector<Candidate> found;
    std::size_t windowStart = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at)
    {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (c < 0x20 || c > 0x7E)
        {
            windowStart = at + 1;
            continue;
        }
        if (at + 1 - windowStart >= kCandidateLength)
        {
            const std::size_t begin = at + 1 - kCandidateLength;
            const std::string_view text = bytes.substr(begin, kCandidateLength);
            if (isCandidate(text))
                found.push_back({std::string(text), begin});
        }
    }
    return found;
}

std::size_t preferredRank(std::size_t offset)
{
    const auto found = std::find(kPreferredOffsets.begin(), kPreferredOffsets.end(), offset);
    return static_cast<std::size_t>(found - kPreferredOffsets.begin());
}

bool chooseCandidate(const ulvo::String& path, std::string_view bytes, EcuIdentity& identity)
{
    std::vector<Candidate> found = candidates(bytes);
    if (found.empty())
        return false;
    const std::string stem = lowerAscii(ulvo::toUtf8(ulvo::fs::stem(ulvo::fs::fileName(path))));
    std::stable_sort(found.begin(), found.end(),
                     [&](const Candidate& a, const Candidate& b)
                     {
                         const std::size_t da = editDistance(lowerAscii(a.text), stem);
                         const std::size_t db = editDistance(lowerAscii(b.text), stem);
                         return da != db ? da < db : a.text < b.text;
                     });
    std::vector<Candidate> kept;
    for (const Candidate& c : found)
        if (EcuInstall::isInstalledPath(
                builtIdentity(std::string_view(c.text).substr(0, 8), std::string_view(c.text).substr(8))))
            kept.push_back(c);
    kept.push_back(found.front());
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Candidate& a, const Candidate& b)
                     { return preferredRank(a.offset) < preferredRank(b.offset); });
    const std::string_view chosen = kept.front().text;
    identity = builtIdentity(chosen.substr(0, 8), chosen.substr(8));
    return EcuInstall::isInstalledPath(identity);
}

std::string_view mapped(ulvo::MemoryMappedFile& file)
{
    const void* data = file.size() == 0 ? nullptr : file.mapAll(false);
    return data ? std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(file.size()))
                : std::string_view();
}

void fillVersion(FirmwareFileInfo& info)
{
    if (!parseFirmwareVersion(info.versionText, info.version))
        info.version = ulvo::FirmwareVersion();
}

} // namespace

bool isDefinitionFile(const ulvo::String& path)
{
    std::ifstream in(ulvo::fs::native(path), std::ios::binary);
    if (!in)
        throw ulvo::Exception(ulvo::translate(L"Cannot open \"%1\"").arg(path));
    char head[13] = {};
    in.read(head, sizeof head);
    const std::string_view bytes(head, static_cast<std::size_t>(in.gcount()));
    return bytes.substr(0, 13) == "ULVO INI File" || bytes.substr(0, 7) == "BRINDLE";
}

bool identifyRawFirmware(const ulvo::String& path, EcuIdentity& identity)
{
    const ulvo::String extension = ulvo::fs::extensionWithoutDot(path).Lower();
    if (extension == L"finx")
    {
        try
        {
            identity = PgmFile(path).identity;
            return !identity.empty() && EcuInstall::isInstalledPath(identity);
        }
        catch (const std::exception&)
        {
            return false;
        }
    }
    ulvo::MemoryMappedFile file(path);
    const std::string_view bytes = mapped(file);
    if (findEmbeddedIdentity(bytes, identity))
        return EcuInstall::isInstalledPath(identity);
    if (extension == L"bin" || startsAsDefinition(bytes))
        return false;
    for (const std::size_t offset : kPreferredOffsets)
    {
        if (offset + kCandidateLength > bytes.size())
            continue;
        const EcuIdentity atOffset = builtIdentity(bytes.substr(offset, 8), bytes.substr(offset + 8, 5));
        if (EcuInstall::isInstalledPath(atOffset))
        {
            identity = atOffset;
            return true;
        }
    }
    return chooseCandidate(path, bytes, identity);
}

void identifyFirmwareFile(const ulvo::String& path, FirmwareFileInfo& info)
{
    info = FirmwareFileInfo();
    info.path = path;
    if (isDefinitionFile(path))
        return;
    const ulvo::String extension = ulvo::fs::extensionWithoutDot(path).Lower();
    if (extension == L"fin")
    {
        info.kind = FirmwareFileInfo::kRawImage;
        info.definitionInstalled = identifyRawFirmware(path, info.identity);
        info.nameText = info.identity.getUtf8("Name");
        info.versionText = info.identity.version();
        info.identityFound = !info.identity.empty();
        fillVersion(info);
    }
    else if (extension == L"bin")
    {
        info.kind = FirmwareFileInfo::kImage;
        const FirmwarePackageHeader header(path);
        info.nameText = ulvo::toUtf8(header.name);
        info.versionText = ulvo::toUtf8(header.versionText);
        info.version = header.version;
        info.identity = header.identity;
        info.definitionInstalled = header.definitionInstalled;
        info.packageFlag = header.coProcessor;
        info.identityFound = !info.nameText.empty();
        info.hasIdentityData = !info.identity.empty();
    }
    else if (extension == L"finx")
    {
        info.kind = FirmwareFileInfo::kPackage;
        try
        {
            const PgmPackage package(path);
            info.identity = package.identity;
            info.definitionInstalled = EcuInstall::isInstalledPath(info.identity);
            info.identityFound = !info.identity.empty();
            info.autoClearsCal = package.autoClearsCal;
            info.programsCalFile = package.programsCalFile;
            info.nameText = info.identity.getUtf8("Name");
            info.versionText = info.identity.version();
            fillVersion(info);
        }
        catch (const std::exception&)
        {
            info.identityFound = false;
        }
    }
}

} // namespace ulvocom
