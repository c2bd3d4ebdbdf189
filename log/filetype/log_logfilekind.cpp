#include "log_logfilekind.h"

#include "log_filetypes.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_filestream.h"
#include "ulvo_fs_path.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ryn
{

namespace
{

constexpr std::int64_t kFileKindHeaderSize = 64;
constexpr std::int64_t kCommaTestWindow = 1048576;
constexpr std::size_t kCommaTestMinLineFeeds = 128;

constexpr std::uint16_t kCurrentLoggerItemType = 33;
constexpr std::uint16_t kIgnoredLoggerItemType = 9;
constexpr std::uint16_t kLegacyLogDataItemType = 135;
constexpr std::uint16_t kCurrentLogDataItemType = 272;
constexpr std::uint16_t kKindMarkerItemType = 227;
constexpr std::uint16_t kKindMarkerValue = 2005;
constexpr std::uint16_t kMakerValue = 2020;
constexpr char kZodKindMarker[] = "21C9DD287038401590AD853002161777";

bool bytesAt(const std::array<char, kFileKindHeaderSize>& header, std::size_t offset, const char* text)
{
    return std::memcmp(header.data() + offset, text, std::strlen(text)) == 0;
}

bool equalsNoCaseAscii(const std::string& a, const char* b)
{
    return ulvo::toLowerAscii(a) == b;
}

BL5_Item firstLiveChild(BL5_Item parent, std::uint16_t tid)
{
    BL5_Item item = BL5_getItem(parent, tid, 0);
    return item && !BL5_isItemDetached(item) ? item : nullptr;
}

std::string makerOf(BL5_Item logger)
{
    std::string maker;
    if (logger)
        Brindle5::Item::getUtf8(logger, kMakerValue, maker);
    return maker;
}

// The last id from 1 to 33 (9 excepted) in the type list, stopping at 33.
std::uint16_t loggerItemTypeOf(BL5_Item root)
{
    std::uint16_t found = 0;
    const int count = BL5_getTypeList(root, nullptr, 0);
    for (int index = 0; index < count; ++index)
    {
        const std::uint16_t tid = BL5_getTypeListItem(root, index);
        if (tid == kIgnoredLoggerItemType || tid < 1 || tid > kCurrentLoggerItemType)
            continue;
        found = tid;
        if (tid == kCurrentLoggerItemType)
            break;
    }
    return found;
}

bool hasZodKindMarker(BL5_Item root)
{
    BL5_Item marker = firstLiveChild(root, kKindMarkerItemType);
    if (!marker)
        return false;
    const std::uint32_t size = BL5_getValueSize(marker, kKindMarkerValue);
    if (size != std::strlen(kZodKindMarker))
        return false;
    std::array<char, sizeof(kZodKindMarker)> bytes{};
    return BL5_getValue(marker, kKindMarkerValue, bytes.data(), size) == static_cast<int>(size) &&
           std::memcmp(bytes.data(), kZodKindMarker, size) == 0;
}

void classifyLegacy(BL5_Item root, LogFileKind& kind)
{
    BL5_Item logger = firstLiveChild(root, kind.loggerItemType);
    kind.hasLogData = logger && BL5_getItemCount(logger, kLegacyLogDataItemType) > 0;
    bool zod = hasZodKindMarker(root);
    kind.maker = makerOf(logger);
    if (!kind.maker.empty() && !equalsNoCaseAscii(kind.maker, "ulvo"))
        zod = zod || equalsNoCaseAscii(kind.maker, "zod");
    const std::int32_t base = kind.hasLogData ? FileTypeVmfLog : FileTypeKvtSetup;
    kind.type = base + (zod ? 1 : 0);
}

void classifyCurrent(BL5_Item root, LogFileKind& kind)
{
    BL5_Item logger = firstLiveChild(root, kCurrentLoggerItemType);
    kind.hasLogData = BL5_getItemCount(root, kCurrentLogDataItemType) > 0;
    kind.maker = makerOf(logger);
    const std::string maker = ulvo::toLowerAscii(kind.maker);
    if (maker.empty() || maker == "ulvo" || maker == "vantor")
        kind.type = kind.hasLogData ? FileTypeUlvoLog : FileTypeKpsSetup;
    else if (maker == "zod")
        kind.type = kind.hasLogData ? FileTypeUlvoLogZod : FileTypeKpsSetupZod;
    else if (maker == "orin")
        kind.type = kind.hasLogData ? FileTypeUlvoLogOrin : FileTypeKpsSetupOrin;
}

// The storage library reads the document through its own duplicate of the descriptor.
LogFileKind classifyOpenFile(ulvo::TFileStream& stream)
{
    stream.seek(0, 0);
    BL5_Location location{};
    location.kind = BL5_LOCATION_OPEN_HANDLE;
    location.data = reinterpret_cast<void*>(static_cast<std::intptr_t>(stream.file().handle()));
    Brindle5::Session session;
    if (session.open(location) != BL5_OK)
        return {};
    return LogFileKind::fromSession(session);
}

bool commaSeparatedFile(ulvo::TFileStream& stream)
{
    stream.seek(0, 0);
    const std::int64_t size = std::min(stream.size(), kCommaTestWindow);
    std::vector<char> bytes(static_cast<std::size_t>(size));
    stream.read(bytes.data(), size);
    return looksCommaSeparated(bytes.data(), bytes.size());
}

std::int32_t compoundFileType(const ulvo::String& path)
{
    if (ulvo::fs::hasExtension(path, L"aemvlog"))
        return FileTypeZodCompoundLog;
    if (ulvo::fs::hasExtension(path, L"kmspclog"))
        return FileTypeDezCompoundLog;
    return FileTypeKpoLog;
}

} // namespace

bool looksCommaSeparated(const char* bytes, std::size_t size)
{
    std::size_t lineFeeds = 0;
    std::size_t linesWithComma = 0;
    bool lineHasComma = false;
    for (std::size_t i = 0; i < size; ++i)
    {
        if (bytes[i] == ',')
            lineHasComma = true;
        else if (bytes[i] == '\n')
        {
            ++lineFeeds;
            linesWithComma += lineHasComma ? 1 : 0;
            lineHasComma = false;
        }
    }
    return lineFeeds > kCommaTestMinLineFeeds &&
           static_cast<double>(linesWithComma) / static_cast<double>(lineFeeds) > 0.5;
}

LogFileKind LogFileKind::classify(BL5_Session session)
{
    LogFileKind kind;
    BL5_Item root = BL5_getRoot(session);
    kind.loggerItemType = loggerItemTypeOf(root);
    if (kind.loggerItemType == kCurrentLoggerItemType)
        classifyCurrent(root, kind);
    else if (kind.loggerItemType != 0)
        classifyLegacy(root, kind);
    return kind;
}

LogFileKind LogFileKind::fromSession(const Brindle5::Session& session)
{
    return classify(session.handle());
}

LogFileKind LogFileKind::fromFile(const ulvo::String& path)
{
    ulvo::TFileStream stream(path, ulvo::Win32File::kRead | ulvo::Win32File::kShared);
    std::array<char, kFileKindHeaderSize> header{};
    stream.read(header.data(), kFileKindHeaderSize);
    if (bytesAt(header, 0, "BRINDLE"))
        return classifyOpenFile(stream);
    LogFileKind kind;
    if (bytesAt(header, 36, "ULVO COMPOUND FILE"))
        kind.type = compoundFileType(path);
    else if (bytesAt(header, 0, "EL-L") || bytesAt(header, 0, "L-LE"))
        kind.type = FileTypeWnlog;
    else if (commaSeparatedFile(stream))
        kind.type = FileTypeCsv;
    return kind;
}

std::int32_t sniffLogFileType(const ulvo::String& path)
{
    return LogFileKind::fromFile(path).type;
}

std::int32_t resolveLogFileType(const ulvo::String& path)
{
    const std::int32_t type = getLogFileType(path);
    return type != FileTypeUnknown ? type : sniffLogFileType(path);
}

} // namespace ryn
