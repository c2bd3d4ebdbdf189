#include "ulvo_namelist.h"

#include "ulvo_archive.h"
#include "ulvo_memorystream.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace ulvo
{

namespace
{

// Archive flags of the clipboard payload: 8 marks it, with 2 to save or 1 to load.
constexpr std::uint32_t kSaveFlags = 10;
constexpr std::uint32_t kLoadFlags = 9;
// The least one name takes: its count and its wide-text flag.
constexpr std::size_t kMinNameBytes = 5;

// The name count that follows the version, bounded by the names' limit and the bytes present.
bool countFits(const std::string& bytes, std::int64_t position)
{
    std::uint32_t count = 0;
    if (position < 0 || bytes.size() - static_cast<std::size_t>(position) < sizeof count)
        return false;
    std::memcpy(&count, bytes.data() + position, sizeof count);
    const std::size_t left = bytes.size() - static_cast<std::size_t>(position) - sizeof count;
    return count <= kNameListMaxNames && count <= left / kMinNameBytes;
}

} // namespace

String joinNameList(const std::vector<String>& names)
{
    return String::join(names, L"\r\n");
}

bool splitNameList(const String& text, std::vector<String>& names)
{
    std::vector<String> parts;
    String::splitAtAny(parts, text, L"\t\r\n,");
    if (parts.size() > kNameListMaxNames)
        return false;
    for (String& part : parts)
        part = trimmed(part);
    names.swap(parts);
    return true;
}

std::string nameListBytes(const std::vector<String>& names)
{
    TStdStringStream stream;
    Archive archive(&stream, kSaveFlags);
    int version = 0;
    archive.value(version);
    std::vector<String> list(names);
    archive.serializeStringList(list);
    return stream.str();
}

bool readNameListBytes(const std::string& bytes, std::vector<String>& names)
{
    if (bytes.size() > kNameListMaxBytes)
        return false;
    try
    {
        TConstMemRefStream stream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        Archive archive(&stream, kLoadFlags);
        int version = 0;
        archive.value(version);
        if (version > 0)
            return true;
        if (!countFits(bytes, stream.position()))
            return false;
        std::vector<String> list;
        archive.serializeStringList(list);
        names.swap(list);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace ulvo
