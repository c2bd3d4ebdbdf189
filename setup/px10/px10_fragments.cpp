#include "px10_fragments.h"

#include "px10_items.h"

#include "ulvo_brindleitem.h"
#include "ulvo_fs_query.h"

#include <algorithm>
#include <bit>
#include <filesystem>

namespace ryn
{

using namespace px10;

namespace
{

constexpr int kMaxSources = 64;

// Case-sensitive "*.ext" on the file name.
bool matchesExtension(const std::string& name, const std::string& extension)
{
    return name.size() > extension.size() &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

// The folder's own files with that extension, by name; links leading out of it are left out.
std::vector<ulvo::String> listFragmentFiles(const ulvo::String& folder, const std::string& extension)
{
    namespace stdfs = std::filesystem;
    std::vector<ulvo::String> paths;
    std::error_code error;
    const stdfs::path base = stdfs::weakly_canonical(stdfs::path(ulvo::toUtf8(folder)), error);
    if (error || !stdfs::is_directory(base, error))
        return paths;
    std::vector<std::string> found;
    for (stdfs::directory_iterator it(base, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (!matchesExtension(name, extension) || !it->is_regular_file(error))
            continue;
        if (it->is_symlink(error))
        {
            const stdfs::path target = stdfs::canonical(it->path(), error);
            if (error || target.parent_path() != base)
                continue;
        }
        found.push_back(it->path().string());
    }
    std::sort(found.begin(), found.end());
    for (const std::string& path : found)
        paths.push_back(ulvo::fromUtf8(path.c_str()));
    return paths;
}

template<class Accept>
std::vector<FragmentFile> scanFolder(const ulvo::String& folder, const std::string& extension, Accept accept)
{
    std::vector<FragmentFile> files;
    Brindle5::LegacySession session;
    for (const ulvo::String& path : listFragmentFiles(folder, extension))
    {
        if (!openDocument(session, path))
            continue;
        ulvo::String name;
        if (!accept(session.root(), path, name))
            continue;
        files.push_back({name, path, ulvo::fs::modifiedTime(path), false});
    }
    return files;
}

} // namespace

FragmentSlot& FragmentSlot::operator=(const FragmentSlot& other)
{
    if (this != &other)
        assign(other);
    return *this;
}

void FragmentSlot::forget()
{
    m_image.reset();
    m_records.reset();
}

void FragmentSlot::cacheImage(std::vector<std::uint8_t> image) const
{
    m_image = std::make_shared<const std::vector<std::uint8_t>>(std::move(image));
}

const std::vector<Px10ChannelInfo>* FragmentSlot::cachedRecords(int sourceIndex) const
{
    return m_records && m_recordsSource == sourceIndex ? m_records.get() : nullptr;
}

void FragmentSlot::cacheRecords(int sourceIndex, std::vector<Px10ChannelInfo> records) const
{
    m_records = std::make_shared<const std::vector<Px10ChannelInfo>>(std::move(records));
    m_recordsSource = sourceIndex;
}

void FragmentSlot::assign(const FragmentSlot& source)
{
    m_session.reset();
    m_open = false;
    forget();
    if (source.hasDocument())
    {
        m_session = std::make_unique<Brindle5::LegacySession>();
        BL5_copyItem(source.m_session->root(), m_session->root());
        m_open = true;
    }
    static_cast<FragmentFile&>(*this) = source;
}

void FragmentSlot::take(const FragmentFile& file)
{
    if (name == file.name && path == file.path)
        return;
    static_cast<FragmentFile&>(*this) = file;
    drop();
}

bool FragmentSlot::ensureOpen()
{
    if (m_session)
        return m_open && m_session->handle() != nullptr;
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(std::filesystem::path(ulvo::toUtf8(path)), error))
        return false;
    m_session = std::make_unique<Brindle5::LegacySession>();
    forget();
    m_open = openDocument(*m_session, path);
    return m_open;
}

bool openDocument(Brindle5::LegacySession& session, const ulvo::String& path)
{
    const std::u16string wide = Brindle5::toUtf16(path);
    BL5_Location location{};
    location.kind = BL5_LOCATION_OPEN_PATH;
    location.data = const_cast<char16_t*>(wide.c_str());
    return session.open(location) == BL5_OK;
}

ulvo::String fragmentDisplayName(const ulvo::String& path)
{
    ulvo::String name =
        path.mid(path.find_last_of(L"/\\") == ulvo::String::npos ? 0 : path.find_last_of(L"/\\") + 1);
    for (std::size_t dot = name.rfind(L'.'); dot != ulvo::String::npos && dot > 0; dot = name.rfind(L'.'))
        name = name.mid(0, dot);
    return name;
}

std::vector<FragmentFile> scanMainFragments(const ulvo::String& folder, std::uint16_t configType)
{
    return scanFolder(folder, ".px10df",
                      [configType](BL5_Item root, const ulvo::String& path, ulvo::String& name)
                      {
                          if (!BL5_getItem(root, configType, 0))
                              return false;
                          name = fragmentDisplayName(path);
                          return true;
                      });
}

std::vector<FragmentFile> scanCommsFragments(const ulvo::String& folder)
{
    return scanFolder(folder, ".px10cf",
                      [](BL5_Item root, const ulvo::String&, ulvo::String& name)
                      {
                          BL5_Item comms = BL5_getItem(root, kTidComms, 0);
                          name = comms ? getText(comms) : ulvo::String();
                          return !name.empty();
                      });
}

void byteMaskSpan(std::uint8_t mask, int& firstByte, int& byteCount)
{
    firstByte = mask == 0 ? 0 : std::countr_zero(mask);
    byteCount = std::popcount(mask);
}

namespace
{

// Deep enough for any real chain of sources; a ring of references ends here.
constexpr int kMaxSourceDepth = 16;

void fillChannelInfoAt(Px10ChannelInfo& info, BL5_Item item, int sourceIndex, int depth)
{
    info.serialSource = sourceIndex == 2;
    info.canSource = sourceIndex >= 3 && sourceIndex <= 5;
    info.name = getText(item);
    if (BL5_getTid(item, nullptr) == kTidChannel)
    {
        if (BL5_Item sensor = BL5_getReference(item, 65))
        {
            info.sensor = ulvo::RCPtr<LogSensorInfo>(new LogSensorInfo());
            info.sensor->readBrindle(sensor);
        }
    }
    else if (info.serialSource)
    {
        const auto id = getUnsigned(item, kVidId);
        info.serialId = id ? static_cast<int>(*id) : -1;
    }
    else if (info.canSource)
    {
        // Extended identifiers need the 32-bit value; older fragments hold only the 16-bit one.
        info.canId = getUnsigned(item, kVidCanId32).value_or(getUnsigned(item, kVidCanId).value_or(0));
        info.littleEndian = getUnsigned(item, kVidFlag).value_or(0) != 0;
        info.byteMask = static_cast<std::uint8_t>(getUnsigned(item, kVidByteMask).value_or(0));
        byteMaskSpan(info.byteMask, info.firstByte, info.byteCount);
    }
    for (int id = 1; id <= kMaxSources; ++id)
    {
        BL5_Item source = BL5_getReference(item, static_cast<std::uint16_t>(id));
        if (!source)
            break;
        if (depth >= kMaxSourceDepth)
            break;
        Px10ChannelInfo child;
        fillChannelInfoAt(child, source, sourceIndex, depth + 1);
        info.sources.push_back(std::move(child));
    }
}

} // namespace

void fillChannelInfo(Px10ChannelInfo& info, BL5_Item item, int sourceIndex)
{
    fillChannelInfoAt(info, item, sourceIndex, 0);
}

} // namespace ryn
