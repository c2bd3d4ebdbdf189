/*
 * Checks how the schema cache turns a URI into a file below its folder, when it downloads, and
 * what a caller gets when a download or a file is bad. The fixture hands the cache a fetch
 * function that writes the member `serving` and counts its calls, so a test sets `serving`, loads,
 * and reads from the class name which document came back. Each makeCache() acts as a new program
 * run over the same folders on disk. The last two tests call the real download functions against
 * local servers.
 */
#include "kps_test_tree.h"

#include "setup_item.h"
#include "setup_schemacache.h"
#include "setup_schemadownload.h"

#include "loopback_http_server.h"
#include "scratch_folder.h"
#include "test_fs_support.h"
#include "tls_test_server.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>

namespace ryn::testing
{
namespace
{

namespace fs = std::filesystem;

// A cache whose downloads come from a table of documents; a URI may be made to fail after
// writing part of its body.
class SchemaCacheTest : public ::testing::Test
{
protected:
    SchemaCacheTest()
    {
        for (const char* name : {"kps.first", "kps.second"})
        {
            // The conditional yields one of the two strings itself, not a copy: the first round
            // fills m_first, and as that is then no longer empty, the second fills m_second.
            Brindle5::Session document;
            rootOf(document.handle()).add(kps::TID_SCHEMA).add(kps::TID_CLASS, name);
            (m_first.empty() ? m_first : m_second) = imageOf(document.handle());
        }
    }

    kps::SchemaCache makeCache()
    {
        // The function captures the fixture and reads its members at the time of a download, so
        // `serving` and `failing` may be changed after the cache was made. The cache must not
        // outlive the fixture.
        return kps::SchemaCache(ulvo::fromUtf8(cacheFolder().c_str()), ulvo::fromUtf8(sharedFolder().c_str()),
                                [this](const std::string& uri, int fd, std::uint64_t limit)
                                {
                                    ++fetches;
                                    lastLimit = limit;
                                    seenUris.push_back(uri);
                                    const std::string body = serving;
                                    // A failing download writes half the body and then returns
                                    // false, so the cache is left with a partial file to deal
                                    // with. `fetches` counts these attempts too.
                                    const std::size_t size = failing ? body.size() / 2 : body.size();
                                    return ::write(fd, body.data(), size) == static_cast<ssize_t>(size) &&
                                           !failing;
                                });
    }
    std::string cacheFolder() const { return m_folder / "cache"; }
    std::string sharedFolder() const { return m_folder / "shared"; }
    static std::string classIn(const Brindle5::LegacySession& session)
    {
        const kps::Item body(BL5_getItem(session.root(), kps::TID_SCHEMA, 0));
        return body.child(kps::TID_CLASS, 0).utf8(kps::VID_NAME);
    }

    ulvo::testing::ScratchFolder m_folder;
    std::string m_first;
    std::string m_second;
    std::string serving;
    bool failing = false;
    int fetches = 0;
    std::uint64_t lastLimit = 0;
    std::vector<std::string> seenUris;
};

TEST_F(SchemaCacheTest, AFirstLoadDownloadsBelowHostAndPathAndASecondDoesNot)
{
    kps::SchemaCache cache = makeCache();
    serving = m_first;
    const auto session = cache.loadSchema("https://Schemas.Example/a/B/s.kpschema?v=1");
    EXPECT_EQ(classIn(*session), "kps.first");
    // The host is lower-cased and the case of the path is kept; the query is not part of the file
    // name.
    EXPECT_TRUE(fs::exists(cacheFolder() + "/schemas.example/a/B/s.kpschema"));
    EXPECT_FALSE(fs::exists(cacheFolder() + "/schemas.example/a/B/s.kpschema.download"));
    struct stat info
    {
    };
    ASSERT_EQ(::stat((cacheFolder() + "/schemas.example/a/B/s.kpschema").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    serving = m_second;
    EXPECT_EQ(classIn(*cache.loadSchema("https://Schemas.Example/a/B/s.kpschema?v=1")), "kps.first");
    EXPECT_EQ(fetches, 1);
    // Another query and another case of scheme and host name the same file.
    EXPECT_EQ(classIn(*cache.loadSchema("HTTPS://schemas.example/a/B/s.kpschema?v=2")), "kps.second");
    // The file was already there, yet this URI caused a download and replaced it: what has been
    // fetched in a run is remembered by more than the file's path.
    EXPECT_EQ(fetches, 2);
}

TEST_F(SchemaCacheTest, WritableCopiesAreRefreshedOncePerRunReadOnlyOnesNever)
{
    serving = m_first;
    makeCache().loadSchema("https://h/s.kpschema");
    serving = m_second;
    // A new cache has not fetched this URI yet, so it replaces the writable copy of the run
    // before; within one cache a second load would not.
    EXPECT_EQ(classIn(*makeCache().loadSchema("https://h/s.kpschema")), "kps.second");
    EXPECT_EQ(fetches, 2);

    ::chmod((cacheFolder() + "/h/s.kpschema").c_str(), 0400);
    serving = m_first;
    // Access is checked rather than the mode, since root may write to a file of mode 0400 and the
    // copy would then count as writable.
    if (::access((cacheFolder() + "/h/s.kpschema").c_str(), W_OK) == 0)
        GTEST_SKIP() << "running as a user who may write anything";
    EXPECT_EQ(classIn(*makeCache().loadSchema("https://h/s.kpschema")), "kps.second");
    EXPECT_EQ(fetches, 2);
}

TEST_F(SchemaCacheTest, PreferringCachedFilesStillDownloadsMissingOnes)
{
    serving = m_first;
    makeCache().loadSchema("https://h/s.kpschema");
    kps::SchemaCache cache = makeCache();
    cache.preferCachedFiles();
    EXPECT_TRUE(cache.prefersCachedFiles());
    serving = m_second;
    EXPECT_EQ(classIn(*cache.loadSchema("https://h/s.kpschema")), "kps.first");
    EXPECT_EQ(classIn(*cache.loadSchema("https://h/t.kpschema")), "kps.second");
    // One download by the first cache and one for the missing t.kpschema; s.kpschema came from
    // disk.
    EXPECT_EQ(fetches, 2);
}

TEST_F(SchemaCacheTest, AFailedDownloadKeepsTheCachedCopy)
{
    serving = m_first;
    makeCache().loadSchema("https://h/s.kpschema");
    serving = m_second;
    failing = true;
    // Half of m_second was written before the failure, yet the old copy loads whole: a download
    // must not write into the cached file itself. With no copy to fall back on, the load below
    // throws instead.
    EXPECT_EQ(classIn(*makeCache().loadSchema("https://h/s.kpschema")), "kps.first");
    EXPECT_FALSE(fs::exists(cacheFolder() + "/h/s.kpschema.download"));
    try
    {
        makeCache().loadSchema("https://h/none.kpschema");
        ADD_FAILURE() << "a failed download loaded";
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(e.message(), "Failed to fetch schema: \"https://h/none.kpschema\"");
    }
    EXPECT_FALSE(fs::exists(cacheFolder() + "/h/none.kpschema.download"));
}

TEST_F(SchemaCacheTest, ABrokenCachedFileFailsToLoad)
{
    m_folder.write("cache/h/s.kpschema", "not a document");
    kps::SchemaCache cache = makeCache();
    // Keeps the cache from fetching a replacement, so the load meets the broken file. The message
    // then names the file's path, not the URI.
    cache.preferCachedFiles();
    const std::string path = cacheFolder() + "/h/s.kpschema";
    try
    {
        cache.loadSchema("https://h/s.kpschema");
        ADD_FAILURE();
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(ulvo::toUtf8(e.message()), "Failed to load schema: \"" + path + "\"");
    }
}

TEST_F(SchemaCacheTest, ShippedCopiesAreUsedFirstAndNeverDownloaded)
{
    // The shared folder has the same host and path layout as the cache folder.
    m_folder.write("shared/h/s.kpschema", m_second);
    serving = m_first;
    EXPECT_EQ(classIn(*makeCache().loadSchema("https://h/s.kpschema")), "kps.second");
    EXPECT_EQ(fetches, 0);
}

// The eight bytes of the PNG signature followed by text that is no valid image, so loading an icon
// cannot depend on decoding it.
const std::string kPngBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "IHDR and the rest";

TEST_F(SchemaCacheTest, IconsAreTheImageFilesBytesDownloadedUnderTheIconCap)
{
    kps::SchemaCache cache = makeCache();
    serving = kPngBytes;
    const kps::IconImage icon = cache.loadIcon("https://Icons.Example/i/gauge.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(std::string(icon->begin(), icon->end()), kPngBytes);
    EXPECT_EQ(lastLimit, 4u << 20);
    EXPECT_TRUE(fs::exists(cacheFolder() + "/icons.example/i/gauge.png"));
    cache.loadIcon("https://Icons.Example/i/gauge.png");
    EXPECT_EQ(fetches, 1);
}

TEST_F(SchemaCacheTest, IconsThatCannotBeHadOrReadFail)
{
    const std::string uri = "https://h/i/a.png";
    const std::string path = cacheFolder() + "/h/i/a.png";
    const std::string loadFailure = "Failed to load icon: \"" + path + "\"";
    struct Case
    {
        const char* what;
        std::string served;
        bool failing;
        std::string cached;
        std::string message;
    };
    // One byte above the limit of 4 << 20 (4194304) with a proper signature, so size alone is
    // wrong. The fixture's fetch function ignores the limit, so it is the load that has to refuse
    // the file.
    const std::string oversize = kPngBytes + std::string((4u << 20) - kPngBytes.size() + 1, '\0');
    const Case cases[] = {
        {"no download, no copy", kPngBytes, true, "", "Failed to fetch icon: \"" + uri + "\""},
        {"an error page", "<html>not found</html>", false, "", loadFailure},
        {"an empty file", "", false, "", loadFailure},
        {"above the cap", oversize, false, "", loadFailure},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A file left by the case before could otherwise stand in as the cached copy, and the
        // failed download would not be reported.
        fs::remove_all(cacheFolder());
        serving = c.served;
        failing = c.failing;
        try
        {
            makeCache().loadIcon(ulvo::fromUtf8(uri.c_str()));
            ADD_FAILURE() << "loaded";
        }
        catch (const ulvo::Exception& e)
        {
            EXPECT_EQ(ulvo::toUtf8(e.message()), c.message);
        }
    }
}

TEST_F(SchemaCacheTest, UrisThatWouldLeaveTheCacheAreMalformed)
{
    kps::SchemaCache cache = makeCache();
    for (const char* uri :
         {"https://h/../../x.kpschema", "https://h/a/../s.kpschema", "https://../s.kpschema",
          "https:///s.kpschema", "https://h/./s.kpschema", "https://h/a\\..\\s.kpschema", "https://h/",
          "https://h", "http://h/s.kpschema", "h/s.kpschema", "https://h//s"})
    {
        try
        {
            cache.loadSchema(uri);
            ADD_FAILURE() << uri;
        }
        catch (const ulvo::Exception& e)
        {
            EXPECT_EQ(e.message(), "Malformed schema URI") << uri;
        }
    }
    // The URIs are refused before the fetch function is called, so nothing is written for them
    // either.
    EXPECT_EQ(fetches, 0);
    // A sibling folder whose name starts like the cache's is out of reach.
    EXPECT_EQ(ulvo::toUtf8(kps::SchemaCache::cachePath("/c/cache", "https://h/a/s")), "/c/cache/h/a/s");
}

TEST_F(SchemaCacheTest, ALinkInTheCacheIsNotFollowed)
{
    fs::create_directories(cacheFolder() + "/h");
    m_folder.write("outside.kpschema", m_second);
    fs::create_symlink(m_folder / "outside.kpschema", cacheFolder() + "/h/s.kpschema");
    kps::SchemaCache cache = makeCache();
    // Even when cached files are preferred the link does not count as one: the schema is
    // downloaded, and the file the link points to keeps its contents.
    cache.preferCachedFiles();
    serving = m_first;
    EXPECT_EQ(classIn(*cache.loadSchema("https://h/s.kpschema")), "kps.first");
    EXPECT_EQ(testsupport::readBytes(m_folder / "outside.kpschema"), m_second);
}

TEST_F(SchemaCacheTest, ALoadWhileWaitingOnTheSameThreadIsRefused)
{
    std::string message;
    // The function needs the cache it is passed to, so it goes through a pointer that is set once
    // the cache exists and before the first load.
    kps::SchemaCache* self = nullptr;
    kps::SchemaCache cache(ulvo::fromUtf8(cacheFolder().c_str()), "",
                           [&](const std::string&, int fd, std::uint64_t)
                           {
                               // What a window handler run during the wait would do.
                               try
                               {
                                   self->loadSchema("https://h/other.kpschema");
                               }
                               catch (const ulvo::InternalException& e)
                               {
                                   // Caught here, so the refusal ends the inner load and the outer
                                   // download goes on. Without a refusal `message` stays empty and
                                   // the last check fails.
                                   message = e.what();
                               }
                               return ::write(fd, m_first.data(), m_first.size()) ==
                                      static_cast<ssize_t>(m_first.size());
                           });
    self = &cache;
    EXPECT_EQ(classIn(*cache.loadSchema("https://h/s.kpschema")), "kps.first");
    EXPECT_EQ(message, "Schema cache re-entered");
}

TEST(SchemaDownload, RefusesPlainHttpAndUntrustedCertificates)
{
    ulvo::testing::ScratchFolder folder;
    const std::string path = folder / "body";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(kps::httpsFetch("http://127.0.0.1:1/s.kpschema", fd, 100));
    ulvo::testing::SelfSignedTlsServer server;
    // Port 0 means the server is not running; the certificate half is then left out.
    if (server.port() != 0)
    {
        EXPECT_FALSE(kps::httpsFetch("https://localhost:" + std::to_string(server.port()) + "/", fd, 100));
    }
    ::close(fd);
}

TEST(SchemaDownload, AStalledTransferEndsAtTheTimeLimit)
{
    ulvo::testing::LoopbackHttpServer silent(
        [](const ulvo::testing::SeenRequest&, ulvo::testing::HttpExchange& exchange)
        { exchange.pause(std::chrono::seconds(30)); });
    ASSERT_NE(silent.port(), 0);
    ulvo::testing::ScratchFolder folder;
    const std::string path = folder / "body";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
    kps::DownloadLimits limits;
    limits.total = std::chrono::milliseconds(300);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(kps::httpsFetchWithin("https://127.0.0.1:" + std::to_string(silent.port()) + "/s.kpschema",
                                       fd, 100, limits));
    // The server stays silent for 30 seconds, so returning within 20 shows that the limit of 300
    // ms, not the server, ended the transfer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ::close(fd);
}

} // namespace
} // namespace ryn::testing
