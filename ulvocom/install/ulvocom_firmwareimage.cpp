#include "ulvocom_firmwareimage.h"

#include "ulvocom_fivecharversion.h"

#include "ulvo_mappedfile.h"
#include "ulvocom_ort.h"

#include <algorithm>

namespace ulvocom
{

namespace
{

bool isBlankOrZero(char c)
{
    return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The end of the object that starts at `begin` (just past its closing brace), or npos.
std::size_t objectEnd(std::string_view bytes, std::size_t begin)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t at = begin; at < bytes.size(); ++at)
    {
        const char c = bytes[at];
        if (inString)
        {
            if (c == '\\')
                ++at;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            return at + 1;
    }
    return std::string_view::npos;
}

} // namespace

bool parseFirmwareVersion(std::string_view text, ulvo::FirmwareVersion& out)
{
    FiveCharVersion version;
    if (!FiveCharVersion::parse(text, version))
        return false;
    out.text = std::string(text);
    out.major = version.major;
    out.separator = version.letter;
    out.minor = version.minor;
    return true;
}

bool findEmbeddedIdentity(std::string_view bytes, EcuIdentity& identity)
{
    constexpr std::string_view key = "\"Name\":";
    for (std::size_t at = bytes.find(key); at != std::string_view::npos; at = bytes.find(key, at + 1))
    {
        const std::size_t brace = bytes.rfind('{', at);
        if (brace == std::string_view::npos)
            continue;
        const std::size_t end = objectEnd(bytes, brace);
        if (end == std::string_view::npos)
            continue;
        EcuIdentity found;
        if (found.parse(std::string(bytes.substr(brace, end - brace))))
        {
            identity = found;
            return true;
        }
    }
    return false;
}

FirmwareImageInfo::FirmwareImageInfo(const ulvo::String& path)
{
    ulvo::MemoryMappedFile file(path);
    const void* data = file.size() == 0 ? nullptr : file.mapAll(false);
    if (data)
        read(std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(file.size())));
}

void FirmwareImageInfo::read(std::string_view bytes)
{
    // The marker that ends first wins: "ULVO FW" inside "ULVO FIRMWARE" never ends first.
    const std::size_t longer = bytes.find("ULVO FIRMWARE");
    const std::size_t shorter = bytes.find("ULVO FW");
    std::size_t start = std::string_view::npos;
    if (longer != std::string_view::npos)
        start = longer + 13;
    if (shorter != std::string_view::npos && (start == std::string_view::npos || shorter + 7 < start))
        start = shorter + 7;
    if (start == std::string_view::npos)
        return;
    coProcessor = bytes.find("CoPro") != std::string_view::npos;
    std::string_view rest = bytes.substr(start, kMaxName);
    rest = rest.substr(0, rest.find('\0'));
    while (!rest.empty() && isBlankOrZero(rest.front()))
        rest.remove_prefix(1);
    while (!rest.empty() && isBlankOrZero(rest.back()))
        rest.remove_suffix(1);
    const std::string text(rest);
    name = ulvo::fromUtf8(text.c_str());
    if (text.size() > 4 && parseFirmwareVersion(std::string_view(text).substr(text.size() - 5), version))
        versionText = ulvo::fromUtf8(version.text.c_str());
    if (findEmbeddedIdentity(bytes, identity))
    {
        definitionInstalled = EcuInstall::isInstalledPath(identity);
        name = identity.text() + L" (" + name + L")";
    }
}

} // namespace ulvocom
