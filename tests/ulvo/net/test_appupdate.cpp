#include "ulvo_appupdate.h"
#include "ulvo_appupdatechecker.h"
#include "ulvo_installerstart.h"

#include "console_app.h"
#include "loopback_http_server.h"
#include "scratch_folder.h"
#include "tls_test_server.h"
#include "update_signing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using ulvo::AppUpdateInfo;
using ulvo::AppUpdateItem;
using ulvo::String;
using ulvo::testing::HttpExchange;
using ulvo::testing::LoopbackHttpServer;
using ulvo::testing::runEventLoopFor;
using ulvo::testing::runEventLoopUntil;
using ulvo::testing::SeenRequest;

TEST(UpdateVersions, FourNumbersCompareFromTheFirst)
{
    const struct
    {
        const char* offered;
        const char* running;
        bool newer;
    } cases[] = {
        {"3.1.20.500", "3.1.20.500", false},
        {"3.2", "3.1.20.500", true},
        {"3.1.20.500.7", "3.1.20.500", false},
        {"", "3.1.20.500", false},
        {"3.1.20.501", "3.1.20.500", true},
        {"3.1.3", "3.1.20.500", false},
        {"4.x.9", "3.9.9.9", true},
        {"10.0", "9.99.99.99", true},
        {"3.1.20.499", "3.1.20.500", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ulvo::isNewerVersion(c.offered, c.running), c.newer) << c.offered << " vs " << c.running;
    EXPECT_EQ(ulvo::parseVersionNumbers("4.x.9"), (std::array<int, 4>{4, 0, 0, 0}));
}

TEST(UpdateFileNames, CleaningKeepsAsciiLettersDigitsDotsAndSingleSpaces)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* clean;
    } cases[] = {
        {L"Data Viewer (x64)", L"Data Viewer x64"},
        {L"Data  Viewer (x64)", L"Data Viewer x64"},
        {L"a ( b", L"a  b"},
        {L"4.3.1 beta", L"4.3.1 beta"},
        {L"Gr\u00fc\u00dfe\u00a0\u00e9t\u00e9 \U0001F600 2", L"Gret  2"},
        {L"../../etc/passwd", L"....etcpasswd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ulvo::cleanInstallerNamePart(c.text), String(c.clean)) << String(c.text);
    EXPECT_EQ(ulvo::installerFileName("Data  Viewer (x64)", "4.3.1 beta"),
              "Setup Data Viewer x64 4.3.1 beta Update");
}

TEST(UpdateSizes, MegabytesAndGigabytesWithTwoDecimals)
{
    const struct
    {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {{1572864, "1.50 MB"},
                 {3145728, "3.00 MB"},
                 {0, "0.00 MB"},
                 {1023, "0.00 MB"},
                 {999ull * 1048576 + 1048576 / 2, "999.50 MB"},
                 {1000ull * 1048576 - 1024, "1000.00 MB"},
                 {1000ull * 1048576, "1.00 GB"},
                 {5ull * 1073741824, "5.12 GB"}};
    for (const auto& c : cases)
        EXPECT_EQ(ulvo::formatDownloadSize(c.bytes), c.text) << c.bytes;
}

TEST(UpdateUrls, LoggedWithoutUserQueryOrFragment)
{
    EXPECT_EQ(ulvo::loggableUrl("https://user:secret@updates.example.com:8443/check/ryn.xml?token=abc#x"),
              "https://updates.example.com:8443/check/ryn.xml");
    EXPECT_EQ(ulvo::loggableUrl("https://host?key=1"), "https://host");
}

TEST(UpdateDescription, FieldsWhatsNewAndUnreadableText)
{
    AppUpdateItem item;
    ulvo::readUpdateDescription(
        "<?xml version='1.0'?><update><name>Ryndesk</name><version> 3.2.0.1 </version>"
        "<installer>https://h/s</installer><sha256>ABCD</sha256><size>12</size>"
        "<signature>c2ln</signature><other>x</other>"
        "<whats_new><p>New <b>bold</b></p></whats_new></update>",
        item);
    EXPECT_EQ(item.name, "Ryndesk");
    EXPECT_EQ(item.version, "3.2.0.1");
    EXPECT_EQ(item.installer, "https://h/s");
    EXPECT_EQ(item.sha256, "ABCD");
    EXPECT_EQ(item.size, "12");
    EXPECT_EQ(item.signature, "c2ln");
    // Markup stays markup for the HTML view; the space is written as a reference it reads back.
    EXPECT_TRUE(item.whats_new.StartsWith("<p>New")) << item.whats_new;
    EXPECT_TRUE(item.whats_new.EndsWith("<b>bold</b></p>")) << item.whats_new;

    AppUpdateItem other;
    ulvo::readUpdateDescription("<notupdate><version>9.9</version></notupdate>", other);
    EXPECT_TRUE(other.version.empty());
    AppUpdateItem versionOnly;
    ulvo::readUpdateDescription("<update><version>9.9</version></update>", versionOnly);
    EXPECT_EQ(versionOnly.version, "9.9");
    EXPECT_TRUE(versionOnly.sha256.empty());

    AppUpdateItem broken;
    try
    {
        ulvo::readUpdateDescription("<update><version>9.9</version><name>x</update>", broken);
        ADD_FAILURE() << "no exception";
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(error.message(), "Update description could not be read");
    }
}

TEST(UpdateSignature, OnlyTheManifestSignedByAKnownKeyPasses)
{
    const ulvo::testing::TestPublisher publisher;
    const ulvo::testing::TestPublisher stranger;
    AppUpdateItem item;
    item.name = "Ryndesk";
    item.version = "3.2.0.1";
    publisher.describe(item, "installer bytes");
    EXPECT_EQ(ulvo::updateManifest(item), "ryndesk-update-v1\nname=Ryndesk\nversion=3.2.0.1\nsha256=" +
                                              ulvo::toUtf8(item.sha256.Lower()) + "\nsize=15\n");
    String error;
    EXPECT_TRUE(ulvo::verifyInstallerSignature(item, publisher.keys(), error));
    // A second key during a rotation.
    EXPECT_TRUE(ulvo::verifyInstallerSignature(item, {stranger.publicKey(), publisher.publicKey()}, error));

    const struct
    {
        const char* what;
        std::function<void(AppUpdateItem&)> change;
        const char* error;
    } cases[] = {
        {"missing", [](AppUpdateItem& i) { i.signature.clear(); }, "The installer is not signed."},
        {"not Base64", [](AppUpdateItem& i) { i.signature = "!!!"; },
         "The installer signature is present but not trusted."},
        {"unknown key", [&](AppUpdateItem& i) { i.signature = stranger.sign(ulvo::updateManifest(i)); },
         "The installer signature is present but not trusted."},
        {"other version", [](AppUpdateItem& i) { i.version = "3.2.0.2"; },
         "The installer signature is present but not trusted."},
        {"other size", [](AppUpdateItem& i) { i.size = "16"; },
         "The installer signature is present but not trusted."},
    };
    for (const auto& c : cases)
    {
        AppUpdateItem changed = item;
        c.change(changed);
        String reason;
        EXPECT_FALSE(ulvo::verifyInstallerSignature(changed, publisher.keys(), reason)) << c.what;
        EXPECT_EQ(reason, c.error) << c.what;
    }
    String none;
    EXPECT_FALSE(ulvo::verifyInstallerSignature(item, {}, none));
    EXPECT_EQ(ulvo::parsePublisherKeys(" , bm90IGEga2V5 ").size(), 0u);
}

std::string randomBytes(std::size_t count)
{
    std::mt19937 generator(42);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator());
    return bytes;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The checker against a loopback server that serves a description and an installer.
class UpdateChecker : public ulvo::testing::ConsoleAppTest
{
protected:
    UpdateChecker()
    {
        checker->setPublisherKeys(publisher.keys());
        checker->resultSignal.connect([this](const AppUpdateInfo& info) { results.push_back(info); });
        item.name = "Ryndesk";
        item.version = "3.2.0.1";
        item.file_path = folder / installerName;
        publisher.describe(item, installer);
    }

    std::string description() const
    {
        return "<update><name>" + ulvo::toUtf8(item.name) + "</name><version>" + ulvo::toUtf8(item.version) +
               "</version><installer>" + ulvo::toUtf8(item.installer) + "</installer><sha256>" +
               ulvo::toUtf8(item.sha256) + "</sha256><size>" + ulvo::toUtf8(item.size) +
               "</size><signature>" + ulvo::toUtf8(item.signature) +
               "</signature><whats_new><p>Faster</p></whats_new></update>";
    }

    std::optional<AppUpdateInfo> check(const std::string& url, bool manual = true)
    {
        results.clear();
        checker->checkForUpdates(url, manual);
        if (!runEventLoopUntil([this] { return !results.empty(); }))
            return std::nullopt;
        runEventLoopFor(20ms);
        EXPECT_EQ(results.size(), 1u);
        return results.front();
    }

    struct Outcome
    {
        AppUpdateItem item;
        std::vector<String> statuses;
        ulvo::AppUpdateProgressSnapshot snapshot;
    };

    Outcome download(const AppUpdateItem& what)
    {
        Outcome outcome;
        bool done = false;
        const auto progress = checker->downloadAndCheckUpdate(what);
        progress->statusSignal.connect([&outcome](const String& status)
                                       { outcome.statuses.push_back(status); });
        progress->finishedSignal.connect(
            [&](const AppUpdateItem& finished)
            {
                outcome.item = finished;
                done = true;
            });
        EXPECT_TRUE(runEventLoopUntil([&done] { return done; }));
        outcome.snapshot = ulvo::progressSnapshot(progress);
        return outcome;
    }

    // Names in the download folder other than the installer's: temporary files left behind.
    std::vector<std::string> strayFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename() != installerName)
                names.push_back(entry.path().filename().string());
        return names;
    }

    const std::string installerName = "Setup Ryndesk 3.2.0.1 Update";
    const std::string installer = randomBytes(300000);
    ulvo::testing::TestPublisher publisher;
    ulvo::testing::ScratchFolder folder;
    std::shared_ptr<ulvo::AppUpdateCheckerPrivate> checker =
        std::make_shared<ulvo::AppUpdateCheckerPrivate>();
    std::vector<AppUpdateInfo> results;
    AppUpdateItem item;
};

TEST_F(UpdateChecker, DescriptionRequestsAndTheirErrors)
{
    const std::string body = description();
    LoopbackHttpServer server(
        [&body](const SeenRequest& request, HttpExchange& exchange)
        {
            if (request.target == "/check/ryn.xml")
                exchange.respond(200, body, "Content-Type: application/xml; charset=utf-8\r\n");
            else if (request.target == "/missing")
                exchange.respond(404, "gone");
            else if (request.target == "/broken")
                exchange.respond(500, "oops");
            else if (request.target == "/garbled")
                exchange.respond(200, "<update><name>x</update>");
            else if (request.target == "/empty")
                exchange.respond(200, "");
            else if (request.target == "/huge")
                exchange.respond(200, "<update>" + std::string(2 << 20, ' ') + "</update>");
        });
    const auto good = check(server.url("/check/ryn.xml"), false);
    ASSERT_TRUE(good);
    EXPECT_FALSE(good->manual);
    ASSERT_EQ(good->items.size(), 1u);
    EXPECT_EQ(good->items[0].error, "");
    EXPECT_EQ(good->items[0].url, String(server.url("/check/ryn.xml")));
    EXPECT_EQ(good->items[0].sha256, item.sha256);
    EXPECT_EQ(good->items[0].whats_new, "<p>Faster</p>");
    const std::string accept = server.requests().front().header("Accept");
    EXPECT_NE(accept.find("application/xml"), std::string::npos) << accept;

    const struct
    {
        const char* target;
        const char* error;
    } cases[] = {
        {"/missing", "Request error: HTTP Status 404"},
        {"/broken", "Request error: HTTP Status 500"},
        {"/garbled", "Update description could not be read"},
        {"/empty", "Result does not have a value."},
    };
    for (const auto& c : cases)
    {
        const auto result = check(server.url(c.target));
        ASSERT_TRUE(result) << c.target;
        EXPECT_EQ(result->items[0].error, c.error) << c.target;
        EXPECT_TRUE(result->manual);
    }
    const auto huge = check(server.url("/huge"));
    ASSERT_TRUE(huge);
    EXPECT_TRUE(huge->items[0].error.StartsWith("Request error: ")) << huge->items[0].error;
}

TEST_F(UpdateChecker, UnreachableAndUntrustedServersAreRequestErrors)
{
    int port = 0;
    {
        LoopbackHttpServer closed([](const SeenRequest&, HttpExchange&) {});
        port = closed.port();
    }
    const auto refused = check("http://127.0.0.1:" + std::to_string(port) + "/check/ryn.xml");
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->items[0].error.StartsWith("Request error: ")) << refused->items[0].error;

    const auto remote = check("http://updates.example.com/check/ryn.xml");
    ASSERT_TRUE(remote);
    EXPECT_TRUE(remote->items[0].error.StartsWith("Request error: ")) << remote->items[0].error;

    ulvo::testing::SelfSignedTlsServer untrusted;
    ASSERT_NE(untrusted.port(), 0) << "no openssl command (scripts/install-deps.sh installs it)";
    const auto tls = check("https://localhost:" + std::to_string(untrusted.port()) + "/check/ryn.xml");
    ASSERT_TRUE(tls);
    EXPECT_TRUE(tls->items[0].error.StartsWith("Request error: ")) << tls->items[0].error;
}

TEST_F(UpdateChecker, ManualCheckDuringTheAutomaticOneMakesItManual)
{
    std::atomic<bool> release{false};
    const std::string body = description();
    LoopbackHttpServer server(
        [&](const SeenRequest&, HttpExchange& exchange)
        {
            while (!release.load() && exchange.pause(5ms))
            {
            }
            exchange.respond(200, body);
        });
    results.clear();
    checker->checkForUpdates(server.url("/check/ryn.xml"), false);
    EXPECT_TRUE(checker->checkInFlight());
    checker->checkForUpdates(server.url("/other.xml"), true);
    release.store(true);
    ASSERT_TRUE(runEventLoopUntil([this] { return !results.empty(); }));
    runEventLoopFor(50ms);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].manual);
    EXPECT_EQ(results[0].items[0].url, String(server.url("/check/ryn.xml")));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(checker->checkInFlight());
}

// How the server answers the installer request.
enum class Serve
{
    Whole,
    Chunked,
    Truncated,
    OtherBytes,
};

TEST_F(UpdateChecker, DownloadsAreCheckedBeforeTheyGetTheirName)
{
    Serve serve = Serve::Whole;
    const std::string& bytes = installer;
    LoopbackHttpServer server(
        [&](const SeenRequest&, HttpExchange& exchange)
        {
            switch (serve)
            {
            case Serve::Whole:
                exchange.respond(200, bytes);
                break;
            case Serve::OtherBytes:
            {
                std::string other = bytes;
                other[1000] ^= 1;
                exchange.respond(200, other);
                break;
            }
            case Serve::Truncated:
                exchange.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes.size()) +
                              "\r\n\r\n" + bytes.substr(0, 1000));
                break;
            case Serve::Chunked:
            {
                std::string response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
                for (std::size_t at = 0; at < bytes.size(); at += 65536)
                {
                    const std::string chunk = bytes.substr(at, 65536);
                    char size[16];
                    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
                    response += size + chunk + "\r\n";
                }
                exchange.send(response + "0\r\n\r\n");
                break;
            }
            }
        });
    item.installer = server.url("/setup");
    AppUpdateItem unsigned_ = item;
    unsigned_.signature.clear();
    AppUpdateItem strangerSigned = item;
    strangerSigned.signature = ulvo::testing::TestPublisher().sign(ulvo::updateManifest(item));

    const struct
    {
        const char* what;
        Serve serve;
        const AppUpdateItem& item;
        const char* error;
        const char* lastStatus;
    } cases[] = {
        {"wrong hash", Serve::OtherBytes, item, "The downloaded installer does not match its description.",
         "Downloading update..."},
        {"truncated", Serve::Truncated, item, "Request error: ", "Downloading update..."},
        {"missing signature", Serve::Whole, unsigned_, "The installer is not signed.",
         "Installer could not be verified"},
        {"unknown key", Serve::Whole, strangerSigned, "The installer signature is present but not trusted.",
         "Installer could not be verified"},
        {"good", Serve::Whole, item, "", "Download completed"},
        {"chunked", Serve::Chunked, item, "", "Download completed"},
    };
    for (const auto& c : cases)
    {
        std::filesystem::remove(item.file_path.ToStdString());
        serve = c.serve;
        const Outcome outcome = download(c.item);
        EXPECT_TRUE(outcome.item.error.StartsWith(c.error)) << c.what << ": " << outcome.item.error;
        ASSERT_FALSE(outcome.statuses.empty()) << c.what;
        EXPECT_EQ(outcome.statuses.back(), c.lastStatus) << c.what;
        EXPECT_TRUE(strayFiles().empty()) << c.what << ": " << strayFiles().front();
        const bool good = *c.error == '\0';
        EXPECT_EQ(outcome.snapshot.verified, good) << c.what;
        EXPECT_TRUE(outcome.snapshot.finished) << c.what;
        EXPECT_EQ(std::filesystem::exists(item.file_path.ToStdString()), good) << c.what;
        if (good)
        {
            EXPECT_EQ(readFile(item.file_path.ToStdString()), installer) << c.what;
            EXPECT_EQ(std::filesystem::status(item.file_path.ToStdString()).permissions(),
                      std::filesystem::perms::owner_all)
                << c.what;
        }
    }
}

TEST_F(UpdateChecker, ExistingGoodFileIsKeptAndATamperedOneDownloadedAgain)
{
    LoopbackHttpServer server([this](const SeenRequest&, HttpExchange& exchange)
                              { exchange.respond(200, installer); });
    item.installer = server.url("/setup");
    folder.write(installerName, installer);
    const Outcome kept = download(item);
    EXPECT_EQ(kept.item.error, "");
    EXPECT_EQ(kept.statuses, std::vector<String>{"File already downloaded."});
    EXPECT_TRUE(kept.snapshot.alreadyDownloaded);
    EXPECT_EQ(kept.snapshot.received, installer.size());
    EXPECT_TRUE(server.requests().empty());

    folder.write(installerName, "tampered");
    const Outcome again = download(item);
    EXPECT_EQ(again.item.error, "");
    EXPECT_FALSE(again.snapshot.alreadyDownloaded);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(readFile(item.file_path.ToStdString()), installer);

    // A link in its place is not followed: the download replaces the link, not its target.
    const std::string target = folder.write("elsewhere", installer);
    std::filesystem::remove(item.file_path.ToStdString());
    std::filesystem::create_symlink(target, item.file_path.ToStdString());
    const Outcome replaced = download(item);
    EXPECT_FALSE(replaced.snapshot.alreadyDownloaded);
    EXPECT_FALSE(std::filesystem::is_symlink(item.file_path.ToStdString()));
}

TEST_F(UpdateChecker, RequestsThatCannotBeCheckedAreRefusedAtOnce)
{
    AppUpdateItem noPath = item;
    noPath.file_path.clear();
    EXPECT_THROW(checker->downloadAndCheckUpdate(noPath), std::logic_error);
    const struct
    {
        String sha256;
        const char* error;
    } cases[] = {
        {"", "Update did not have sha256 field set"},
        {String(item.sha256).Left(32), "Update sha256 field is not 64 hexadecimal digits"},
        {String(item.sha256).Left(63) + "g", "Update sha256 field is not 64 hexadecimal digits"},
        {item.sha256 + "0", "Update sha256 field is not 64 hexadecimal digits"},
    };
    for (const auto& c : cases)
    {
        AppUpdateItem bad = item;
        bad.sha256 = c.sha256;
        try
        {
            checker->downloadAndCheckUpdate(bad);
            ADD_FAILURE() << c.error;
        }
        catch (const ulvo::Exception& error)
        {
            EXPECT_EQ(error.message(), c.error);
        }
    }
}

TEST_F(UpdateChecker, SlowDownloadIsExclusiveAndCancelRemovesItsFile)
{
    LoopbackHttpServer server(
        [this](const SeenRequest&, HttpExchange& exchange)
        {
            if (!exchange.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n" +
                               installer.substr(0, 1000) + "\r\n"))
                return;
            while (exchange.pause(20ms) && exchange.send("1\r\nb\r\n"))
            {
            }
        });
    item.installer = server.url("/setup");
    const auto progress = checker->downloadAndCheckUpdate(item);
    ASSERT_TRUE(runEventLoopUntil([&] { return ulvo::progressSnapshot(progress).received >= 1000; }));
    EXPECT_EQ(ulvo::progressSnapshot(progress).total, 0u);
    EXPECT_FALSE(strayFiles().empty());
    try
    {
        checker->downloadAndCheckUpdate(item);
        ADD_FAILURE() << "a second download started";
    }
    catch (const ulvo::AppUpdateAlreadyInProgressException& error)
    {
        EXPECT_EQ(error.message(), "An update for version 3.2.0.1 is already in progress.");
    }
    int finished = 0;
    progress->finishedSignal.connect([&finished] { ++finished; });
    ulvo::cancelDownload(progress);
    runEventLoopFor(50ms);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(strayFiles().empty());
    EXPECT_FALSE(std::filesystem::exists(item.file_path.ToStdString()));
    // Cancelled, it no longer blocks a new attempt.
    EXPECT_NO_THROW(ulvo::cancelDownload(checker->downloadAndCheckUpdate(item)));
}

class InstallerStart : public ulvo::testing::ConsoleAppTest
{
protected:
    InstallerStart()
    {
        item.name = "Ryndesk";
        item.version = "9.0.0.0";
        item.file_path = folder / "Setup Ryndesk 9.0.0.0 Update";
    }
    void place(const std::string& bytes)
    {
        folder.write("Setup Ryndesk 9.0.0.0 Update", bytes);
        std::filesystem::permissions(item.file_path.ToStdString(), std::filesystem::perms::owner_all);
        publisher.describe(item, bytes);
    }

    ulvo::testing::TestPublisher publisher;
    ulvo::testing::ScratchFolder folder;
    AppUpdateItem item;
};

TEST_F(InstallerStart, LauncherGetsTheCheckedDescriptorAndOnlyThePath)
{
    place("#!/bin/sh\n");
    std::vector<std::vector<std::string>> launched;
    std::string seenBytes;
    const auto launcher = [&](int fd, const std::vector<std::string>& arguments)
    {
        launched.push_back(arguments);
        seenBytes = std::string(16, '\0');
        seenBytes.resize(static_cast<std::size_t>(::pread(fd, seenBytes.data(), seenBytes.size(), 0)));
        return 0;
    };
    ulvo::startVerifiedInstaller(item, publisher.keys(), launcher);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], std::vector<std::string>{item.file_path.ToStdString()});
    EXPECT_EQ(seenBytes, "#!/bin/sh\n");

    const struct
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"replaced", [&] { folder.write("Setup Ryndesk 9.0.0.0 Update", "#!/bin/sh\nrm -rf ~\n"); }},
        {"link",
         [&]
         {
             const std::string real = folder.write("real", "#!/bin/sh\n");
             std::filesystem::remove(item.file_path.ToStdString());
             std::filesystem::create_symlink(real, item.file_path.ToStdString());
         }},
        {"gone", [&] { std::filesystem::remove(item.file_path.ToStdString()); }},
    };
    for (const auto& c : cases)
    {
        place("#!/bin/sh\n");
        c.change();
        launched.clear();
        EXPECT_THROW(ulvo::startVerifiedInstaller(item, publisher.keys(), launcher), ulvo::Exception)
            << c.what;
        EXPECT_TRUE(launched.empty()) << c.what;
    }
    place("#!/bin/sh\n");
    EXPECT_THROW(ulvo::startVerifiedInstaller(item, {}, launcher), ulvo::Exception);
    EXPECT_THROW(
        ulvo::startVerifiedInstaller(item, publisher.keys(), [](int, const auto&) { return ENOEXEC; }),
        ulvo::WinApiException);
}

TEST_F(InstallerStart, SignedHelperRunsInItsOwnSessionWithoutOurDescriptors)
{
    const auto helper = std::filesystem::read_symlink("/proc/self/exe").parent_path() / RYN_UPDATE_HELPER;
    place(readFile(helper.string()));
    // An open descriptor of ours that must not reach the installer.
    const int ours = ::open("/dev/null", O_RDONLY);
    ulvo::startVerifiedInstaller(item, publisher.keys());
    const std::string marker = item.file_path.ToStdString() + ".ran";
    ASSERT_TRUE(
        runEventLoopUntil([&] { return std::filesystem::exists(marker) && !readFile(marker).empty(); }));
    runEventLoopFor(50ms);
    EXPECT_EQ(readFile(marker), "arguments 1\nleader yes\nfds 0 1 2 \n");
    ::close(ours);
}

} // namespace
