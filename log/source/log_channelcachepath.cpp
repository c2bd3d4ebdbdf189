/*
 * Turns a log file's path and a channel's name into the place of that channel's cache file.
 * channelCacheFile joins two independent parts: a folder named after the digest of the log's path,
 * and a file name derived from the channel's name alone. Asking for the folder also makes it on
 * disk. An empty path or a channel without a data source gives an empty result, which passes up
 * through each step.
 */
#include "log_channelcachepath.h"

#include "log_channel.h"
#include "log_datasource.h"

#include "ulvo_crc32.h"
#include "ulvo_fs_folders.h"
#include "ulvo_gost.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

namespace ryn
{
namespace
{

// Counted in UTF-8 bytes, not characters, and including the CRC digits of a cut name.
constexpr std::size_t kMaxNameBytes = 200;
constexpr std::size_t kCrcDigits = 8;

// Two bytes per UTF-16 unit, least significant first; characters above U+FFFF as surrogate pairs.
std::string utf16le(const ulvo::String& text)
{
    std::string bytes;
    bytes.reserve(text.length() * 2);
    const auto unit = [&bytes](std::uint32_t u)
    {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>((u >> 8) & 0xFF));
    };
    for (const wxUniChar c : text)
    {
        const std::uint32_t code = c.GetValue();
        if (code > 0xFFFF)
        {
            // U+1F600 gives v = 0xF600, so the units are 0xD83D and 0xDE00, stored as the bytes 3D
            // D8 00 DE.
            const std::uint32_t v = code - 0x10000;
            unit(0xD800 + (v >> 10));
            unit(0xDC00 + (v & 0x3FF));
        }
        else
            unit(code);
    }
    return bytes;
}

ulvo::String joined(const ulvo::String& folder, const ulvo::String& name)
{
    // An empty folder must not gain a slash: "/name" would point at the root.
    if (folder.empty() || folder.EndsWith(L"/"))
        return folder + name;
    return folder + L"/" + name;
}

ulvo::String fileNamePart(const ulvo::String& path)
{
    const std::size_t slash = path.find_last_of(L"/\\");
    return slash == ulvo::String::npos ? path : ulvo::String(path.substr(slash + 1));
}

// The parents as usual, the log's own folder readable by the user alone.
void makePrivateFolder(const ulvo::String& folder)
{
    const std::filesystem::path path(ulvo::toUtf8(folder));
    std::error_code error;
    // The parents come first because mkdir makes a single level.
    std::filesystem::create_directories(path.parent_path(), error);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return;
}

// Cut at a character boundary so that the CRC digits still fit in the limit.
std::string cutUtf8(const std::string& bytes, std::size_t limit)
{
    // Needs limit <= bytes.size(). If a three-byte character starts at 191 and the limit is 192,
    // end steps back to 191 and the whole character is dropped.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    return bytes.substr(0, end);
}

} // namespace

ulvo::String channelCacheFolder()
{
    return joined(ulvo::fs::appFolder(ulvo::fs::FolderKind::RoamingAppData, true), L"cache");
}

std::string logPathDigestText(const ulvo::String& logPath)
{
    // The path is hashed as spelled, so two spellings of one file get two folders. Changing these
    // bytes or the hash renames every folder, and existing caches are no longer found.
    const std::string bytes = utf16le(logPath);
    ulvo::hash::GostR3411 hash;
    hash.update(bytes.data(), bytes.size());
    ulvo::hash::GostR3411::Digest digest{};
    hash.final(digest.data());
    return ulvo::hash::GostR3411::toText(digest.data());
}

ulvo::String logFileCacheFolder(const ulvo::String& logPath)
{
    if (logPath.empty())
        return {};
    const ulvo::String name =
        ulvo::fromUtf8(logPathDigestText(logPath).c_str()) + L"-" + fileNamePart(logPath);
    const ulvo::String folder = joined(channelCacheFolder(), name);
    makePrivateFolder(folder);
    return folder;
}

ulvo::String logFileCacheFolder(const LogChannel& channel)
{
    const ulvo::RCPtr<LogDataSource> source = channel.getSource();
    if (!source)
        return {};
    return logFileCacheFolder(source->path());
}

ulvo::String channelCacheFileName(const ulvo::String& channelName)
{
    // Replacing single bytes cannot damage a longer character, since UTF-8 uses only bytes from
    // 0x80 up for those.
    std::string name = ulvo::toUtf8(channelName);
    // A NUL would end the name for the system; the rest are refused by common file systems.
    for (char& c : name)
        if (std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos)
            c = '_';
    if (name.empty() || name == "." || name == ".." || channelName.find(L'\0') != ulvo::String::npos)
        name.insert(name.begin(), '_');
    // Must precede the c_str() conversion below, which would stop at the first NUL.
    for (char& c : name)
        if (c == '\0')
            c = '_';
    if (name.size() > kMaxNameBytes)
    {
        ulvo::hash::Crc32 crc;
        crc.update(name.data(), name.size());
        char digits[kCrcDigits + 1];
        std::snprintf(digits, sizeof digits, "%08X", crc.result());
        // A name of 230 ASCII bytes becomes 192 bytes plus 8 digits, exactly the limit. The CRC
        // covers the uncut name, so names that differ only past the cut normally stay apart.
        name = cutUtf8(name, kMaxNameBytes - kCrcDigits) + digits;
    }
    return ulvo::fromUtf8(name.c_str());
}

ulvo::String channelCacheFile(const LogChannel& channel)
{
    const ulvo::String folder = logFileCacheFolder(channel);
    // Without this, joined would return the bare file name, a path relative to the working
    // directory.
    if (folder.empty())
        return {};
    return joined(folder, channelCacheFileName(channel.name()));
}

} // namespace ryn
