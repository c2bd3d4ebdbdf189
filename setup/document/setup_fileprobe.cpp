#include "setup_fileprobe.h"

#include "ulvo_brindlesession.h"
#include "ulvo_fs_path.h"
#include "ulvo_stringarg.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace ryn
{

namespace
{

constexpr std::uint16_t kTidSchemaLogger = 33;
// The comms definition shares the range of the logger item types without being one.
constexpr std::uint16_t kTidComms = 9;

int openDocument(Brindle5::LegacySession& session, const ulvo::String& path)
{
    const std::u16string wide = Brindle5::toUtf16(path);
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = const_cast<char16_t*>(wide.c_str());
    return session.open(location);
}

bool holdsAttached(BL5_Item root, std::uint16_t tid)
{
    const int count = BL5_getItemCount(root, tid);
    for (int i = 0; i < count; ++i)
        if (const BL5_Item item = BL5_getItem(root, tid, i); item && !BL5_isItemDetached(item))
            return true;
    return false;
}

// A legacy logger item has a type from 1 to 32, the schema-based one 33.
bool holdsLogger(BL5_Item root)
{
    const int types = BL5_getTypeList(root, nullptr, 0);
    std::vector<std::uint16_t> list(static_cast<std::size_t>(std::max(types, 0)));
    if (!list.empty())
        BL5_getTypeList(root, list.data(), types);
    for (const std::uint16_t tid : list)
        if (tid >= 1 && tid <= kTidSchemaLogger && tid != kTidComms && holdsAttached(root, tid))
            return true;
    return false;
}

// A storage document of another format version says so in its header; anything else is no setup.
ulvo::String headerFault(const ulvo::String& path)
{
    constexpr std::string_view kPrefix = "BRINDLE v";
    constexpr std::string_view kSuffix = " file";
    std::string header(32, '\0');
    std::ifstream in(ulvo::fs::native(path), std::ios::binary);
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    header.resize(static_cast<std::size_t>(in.gcount()));
    const std::size_t end = header.find(kSuffix, kPrefix.size());
    if (header.starts_with(kPrefix) && end != std::string::npos && end - kPrefix.size() <= 8)
        return ulvo::translate("It was written in format version %0, which this program does not read.")
            .arg(ulvo::fromUtf8(header.substr(kPrefix.size(), end - kPrefix.size()).c_str()));
    return ulvo::translate("It is not a setup file.");
}

ulvo::String openFault(int code, Brindle5::LegacySession& session, const ulvo::String& path,
                       std::uintmax_t size)
{
    switch (code)
    {
    case BL5_ERR_BAD_MAGIC:
        return headerFault(path);
    case BL5_ERR_TRUNCATED:
    case BL5_ERR_SIZE_PAST_END:
        return ulvo::translate("It is cut short at byte %0.").arg(static_cast<std::uint64_t>(size));
    case BL5_ERR_BAD_TRAILER:
        return ulvo::translate("Its checksum does not match its contents: the file is damaged.");
    default:
        return ulvo::translate("It is damaged: %0.")
            .arg(ulvo::fromUtf8(BL5_lastErrorString(session.handle())).Lower());
    }
}

} // namespace

SetupFileProbe SetupFileProbe::of(const ulvo::String& path)
{
    SetupFileProbe probe;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(ulvo::fs::native(path), error);
    if (error)
    {
        probe.fault = ulvo::translate("It cannot be read: %0.").arg(ulvo::fromUtf8(error.message().c_str()));
        return probe;
    }
    if (size == 0)
    {
        probe.fault = ulvo::translate("The file is empty.");
        return probe;
    }
    Brindle5::LegacySession session;
    const int code = openDocument(session, path);
    if (code != BL5_OK)
    {
        probe.fault = openFault(code, session, path, size);
        return probe;
    }
    probe.opens = true;
    probe.schemaBased = holdsAttached(session.root(), kTidSchemaLogger);
    if (!holdsLogger(session.root()))
        probe.fault = ulvo::translate("It holds no logger setup.");
    return probe;
}

} // namespace ryn
