/*
 * Turns an https URI into a file on disk and hands back its contents as an opened session or as
 * raw image bytes. Both loads run inside guarded, which holds the mutex for their whole length,
 * and enter a path in m_paths only once its file has been opened or read. localFileLocked tries
 * the remembered paths, then the shared folder, then the user's own folder, where fetchWithin may
 * replace the file. The fetcher only fills a descriptor; naming, flushing and renaming are done
 * here.
 */
#include "setup_schemacache.h"

#include "setup_schemadownload.h"

#include "ulvo_exception.h"
#include "ulvo_fs_folders.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <system_error>
#include <vector>

namespace ryn::kps
{

namespace
{

[[noreturn]] void cacheMalformed()
{
    throw ulvo::Exception(ulvo::translate("Malformed schema URI"));
}

std::string cacheLowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A folder or file name that stays where it is put.
bool cacheIsPlainSegment(const std::string& segment)
{
    // The explicit length of 3 keeps the NUL in the searched set; without it the string would end
    // there, and a name that c_str() cuts short could pass.
    return !segment.empty() && segment != "." && segment != ".." &&
           segment.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void cacheLog(const std::string& text)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->info(text);
}

bool cacheFileExists(const std::string& path)
{
    // lstat looks at the link itself, so a symbolic link counts as no file even when it points to
    // a regular one.
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Makes every folder of the path below `base`, refusing links on the way.
void cacheMakeFolders(const std::string& base, const std::string& file)
{
    // Starts on the slash right after `base`, so `base` itself is not made here. With base "/c"
    // and file "/c/h/a/x" the folders made are "/c/h" and "/c/h/a"; the last segment has no slash
    // after it and stays a file name.
    std::size_t at = base.size();
    while ((at = file.find('/', at + 1)) != std::string::npos)
    {
        const std::string folder = file.substr(0, at);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return;
        struct stat info
        {
        };
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            cacheMalformed();
    }
}

bool cacheIsImage(const std::vector<std::uint8_t>& bytes)
{
    const auto startsWith = [&](std::initializer_list<std::uint8_t> magic)
    { return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin()); };
    return startsWith({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}) || startsWith({0xFF, 0xD8, 0xFF}) ||
           startsWith({'G', 'I', 'F', '8'}) || startsWith({'B', 'M'});
}

// The whole file when it is an image no larger than the icon cap; else none.
IconImage cacheReadIcon(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return nullptr;
    struct stat info
    {
    };
    std::vector<std::uint8_t> bytes;
    // Checked on the open descriptor, so type and size belong to the very file that is read, and
    // the buffer stays within 4 MiB (4u << 20 bytes).
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
              static_cast<std::uint64_t>(info.st_size) <= SchemaCache::kIconBodyLimit;
    if (ok)
    {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (ok && done < bytes.size())
        {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            // A read of 0 means the file became shorter than fstat said; the image would be
            // incomplete, so that counts as a failure as well.
            ok = n > 0;
            done += ok ? static_cast<std::size_t>(n) : 0;
        }
    }
    ::close(fd);
    if (!ok || !cacheIsImage(bytes))
        return nullptr;
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

} // namespace

SchemaCache& SchemaCache::instance()
{
    // The folder is made by the first download.
    static SchemaCache cache(ulvo::fs::appFolder(ulvo::fs::FolderKind::RoamingAppData, false) + "/cache",
                             ulvo::fs::appFolder(ulvo::fs::FolderKind::CommonAppData, false) + "/cache",
                             httpsFetch);
    return cache;
}

SchemaCache::SchemaCache(ulvo::String folder, ulvo::String sharedFolder, Fetcher fetcher)
    : m_folder(std::move(folder)), m_sharedFolder(std::move(sharedFolder)), m_fetcher(std::move(fetcher))
{
}

void SchemaCache::preferCachedFiles()
{
    std::lock_guard lock(m_mutex);
    m_preferCached = true;
}

bool SchemaCache::prefersCachedFiles() const
{
    std::lock_guard lock(m_mutex);
    return m_preferCached;
}

// Host in lower case, path in its own case, query and fragment dropped: "/A/b.xml?v=2" on host "H"
// becomes the folder plus "/h/A/b.xml". URIs that differ only after "?" or "#" therefore share one
// file.
ulvo::String SchemaCache::cachePath(const ulvo::String& folder, const ulvo::String& uri)
{
    const std::string text = ulvo::toUtf8(uri);
    const std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos || cacheLowerAscii(text.substr(0, schemeEnd)) != "https")
        cacheMalformed();
    const std::size_t hostStart = schemeEnd + 3;
    const std::size_t pathStart = text.find('/', hostStart);
    const std::size_t queryStart = text.find_first_of("?#", hostStart);
    if (pathStart == std::string::npos || (queryStart != std::string::npos && queryStart < pathStart))
        cacheMalformed();
    const std::string host = cacheLowerAscii(text.substr(hostStart, pathStart - hostStart));
    const std::string path =
        text.substr(pathStart, queryStart == std::string::npos ? std::string::npos : queryStart - pathStart);
    if (!cacheIsPlainSegment(host))
        cacheMalformed();
    std::string local = ulvo::toUtf8(folder) + "/" + host;
    std::size_t at = 0;
    // `at` sits on the slash before the segment. For "/a/b" the first pass takes "a" with `next`
    // at 2, the second takes "b" and ends on npos. A doubled or trailing slash yields an empty
    // segment and is refused.
    while (at != std::string::npos)
    {
        const std::size_t next = path.find('/', at + 1);
        const std::string segment =
            path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        if (!cacheIsPlainSegment(segment))
            cacheMalformed();
        local += "/" + segment;
        at = next;
    }
    return ulvo::fromUtf8(local.c_str());
}

std::unique_ptr<Brindle5::LegacySession> SchemaCache::open(const ulvo::String& path) const
{
    auto session = std::make_unique<Brindle5::LegacySession>();
    const int fd = ::open(ulvo::toUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // Preset so that a file that could not be opened ends in the same exception as a session that
    // could not.
    int result = BL5_ERR_IO;
    if (fd >= 0)
    {
        BL5_Location location{};
        location.kind = BL5_LOCATION_OPEN_HANDLE;
        location.data = reinterpret_cast<void*>(static_cast<std::intptr_t>(fd));
        result = session->open(location);
        ::close(fd);
    }
    if (result != BL5_OK)
        throw ulvo::Exception(ulvo::translate("Failed to load schema: \"%0\"").arg(path));
    return session;
}

// Runs `load` under the mutex and returns its result. The thread check has to come before the
// lock, because one thread may not lock a std::mutex twice. The check itself needs no lock: a
// thread's id is stored only by that thread.
template<class Load>
auto SchemaCache::guarded(Load load)
{
    // A handler run while the download is awaited finds the cache busy on its own thread.
    if (m_loadingThread.load() == std::this_thread::get_id())
        throw ulvo::InternalException("Schema cache re-entered");
    std::lock_guard lock(m_mutex);
    m_loadingThread = std::this_thread::get_id();
    // Declared after the lock and so destroyed before it: the id is cleared while the mutex is
    // still held, on a throw as well. In the other order it could wipe the id of the next thread
    // to load.
    struct Leave
    {
        std::atomic<std::thread::id>& thread;
        ~Leave() { thread = std::thread::id(); }
    } leave{m_loadingThread};
    return load();
}

std::unique_ptr<Brindle5::LegacySession> SchemaCache::loadSchema(const ulvo::String& uri)
{
    return guarded(
        [&]
        {
            const ulvo::String path =
                localFileLocked(uri, kSchemaBodyLimit, ulvo::translate("Failed to fetch schema: \"%0\""));
            auto session = open(path);
            // Reached only when open did not throw, so a file that fails to open is not newly
            // remembered and the next call can fetch it again.
            m_paths[uri] = path;
            return session;
        });
}

IconImage SchemaCache::loadIcon(const ulvo::String& uri)
{
    return guarded(
        [&]
        {
            const ulvo::String path =
                localFileLocked(uri, kIconBodyLimit, ulvo::translate("Failed to fetch icon: \"%0\""));
            IconImage icon = cacheReadIcon(ulvo::toUtf8(path));
            if (!icon)
                throw ulvo::Exception(ulvo::translate("Failed to load icon: \"%0\"").arg(path));
            m_paths[uri] = path;
            return icon;
        });
}

ulvo::String SchemaCache::localFileLocked(const ulvo::String& uri, std::uint64_t limit,
                                          const ulvo::String& fetchFailure)
{
    if (const auto known = m_paths.find(uri); known != m_paths.end())
        return known->second;
    if (!m_sharedFolder.empty())
    {
        const ulvo::String shipped = cachePath(m_sharedFolder, uri);
        if (cacheFileExists(ulvo::toUtf8(shipped)))
            return shipped;
    }
    const ulvo::String path = cachePath(m_folder, uri);
    const std::string local = ulvo::toUtf8(path);
    std::error_code ignored;
    std::filesystem::create_directories(ulvo::toUtf8(m_folder), ignored);
    cacheMakeFolders(ulvo::toUtf8(m_folder), local);
    const bool exists = cacheFileExists(local);
    // An existing file is refreshed when it is writable and cached files are not preferred; a
    // read-only one is kept. The result is not looked at: a failed download leaves the old copy in
    // place, and only the lack of a file is an error.
    if (!exists || (!m_preferCached && ::access(local.c_str(), W_OK) == 0))
        fetchWithin(uri, path, limit);
    if (!cacheFileExists(local))
        throw ulvo::Exception(ulvo::String(fetchFailure).arg(uri));
    return path;
}

bool SchemaCache::fetch(const ulvo::String& uri, const ulvo::String& localPath)
{
    return fetchWithin(uri, localPath, kSchemaBodyLimit);
}

bool SchemaCache::fetchWithin(const ulvo::String& uri, const ulvo::String& localPath, std::uint64_t limit)
{
    const std::string target = ulvo::toUtf8(localPath);
    // In the same folder as the target, so that rename can swap the finished file in as one step.
    const std::string temporary = target + ".download";
    cacheLog("fetching " + ulvo::toUtf8(uri) + " => " + target);
    // A file left by an earlier run that died is of no use.
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool ok = false;
    try
    {
        ok = m_fetcher && m_fetcher(ulvo::toUtf8(uri), fd, limit);
    }
    catch (const std::exception&)
    {
        ok = false;
    }
    // fsync and close stand left of && so that they run after a failed fetch too. Flushing before
    // the rename keeps the target name from pointing at data that never reached the disk.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok)
    {
        cacheLog("moving " + temporary + " => " + target);
        ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    }
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

} // namespace ryn::kps
