#pragma once
// The process-wide cache of setup schemas and class icons: a URI names a file below the per-user
// cache folder, downloaded when needed and opened, a schema as a storage session, an icon as the
// image file's bytes for a window to decode. Copies shipped in the all-users data folder are used
// first and never downloaded.
#include "ulvo_brindlesession.h"
#include "ulvo_string.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ryn::kps
{

// The bytes of a PNG, JPEG, GIF or BMP file, not decoded.
using IconImage = std::shared_ptr<const std::vector<std::uint8_t>>;

class SchemaCache
{
public:
    // Writes the body of an https URI into the open file; true only for a complete body of a
    // 200 response no longer than `limit` bytes.
    using Fetcher = std::function<bool(const std::string& uri, int fd, std::uint64_t limit)>;

    static SchemaCache& instance();
    // A cache over its own folders; the all-users folder may be empty.
    SchemaCache(ulvo::String folder, ulvo::String sharedFolder, Fetcher fetcher);

    // Throws ulvo::Exception "Malformed schema URI", "Failed to fetch schema: \"%0\"" and
    // "Failed to load schema: \"%0\""; ulvo::InternalException "Schema cache re-entered" when
    // called again on the thread that waits for a download.
    std::unique_ptr<Brindle5::LegacySession> loadSchema(const ulvo::String& uri);
    // Throws as loadSchema, with "Failed to fetch icon: \"%0\"" and "Failed to load icon: \"%0\""
    // when the file is no image of a known kind or is larger than kIconBodyLimit.
    IconImage loadIcon(const ulvo::String& uri);
    // Downloads into the local path through a ".download" file beside it; true on success. The
    // previous file is untouched on failure.
    bool fetch(const ulvo::String& uri, const ulvo::String& localPath);
    // From now on files already cached are used unchanged.
    void preferCachedFiles();
    bool prefersCachedFiles() const;

    // The local file of a URI below a cache folder; throws "Malformed schema URI".
    static ulvo::String cachePath(const ulvo::String& folder, const ulvo::String& uri);

    static constexpr std::uint64_t kSchemaBodyLimit = 64u << 20;
    static constexpr std::uint64_t kIconBodyLimit = 4u << 20;

private:
    template<class Load>
    auto guarded(Load load);
    // The local file of a URI, downloaded first when the rules ask; throws `fetchFailure`.
    ulvo::String localFileLocked(const ulvo::String& uri, std::uint64_t limit,
                                 const ulvo::String& fetchFailure);
    bool fetchWithin(const ulvo::String& uri, const ulvo::String& localPath, std::uint64_t limit);
    std::unique_ptr<Brindle5::LegacySession> open(const ulvo::String& path) const;

    mutable std::mutex m_mutex;
    // The thread inside a load, which may be waiting for a download.
    std::atomic<std::thread::id> m_loadingThread{};
    std::map<ulvo::String, ulvo::String> m_paths;
    bool m_preferCached = false;
    ulvo::String m_folder;
    ulvo::String m_sharedFolder;
    Fetcher m_fetcher;
};

} // namespace ryn::kps
