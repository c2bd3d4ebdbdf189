// The store of installed definitions in a private XDG data folder: the manifest's forms and
// failures, installing, finding and uninstalling, and two processes writing at once.
#include "console_app.h"
#include "fixture_folder.h"
#include "test_sandbox.h"
#include "ulvo_filestream.h"
#include "ulvo_logging.h"
#include "ulvo_memorystream.h"
#include "ulvo_textconv.h"
#include "ulvocom_definitionfiles.h"
#include "ulvocom_ecuinstall.h"
#include "ulvocom_ecuinstallhandler.h"
#include "ulvocom_setupfailure.h"
#include "ulvocom_zorazaarchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using ulvocom::EcuIdentity;
using ulvocom::EcuInstallHandler;
using ulvocom::InstalledEcu;
namespace EcuInstall = ulvocom::EcuInstall;

struct CaptureLog : ulvo::logging::LoggerPolicy
{
    explicit CaptureLog(std::string& into) : records(into) {}
    void write(const std::string& record) override { records += record + "\n"; }
    void flush() override {}
    std::string& records;
};

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

ulvo::String widePath(const std::string& text)
{
    return ulvo::fromUtf8(text.c_str());
}

class EcuInstallTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_fixtures = std::make_unique<ulvo::testing::FixtureFolder>();
        ASSERT_TRUE(s_fixtures->generate("definitions", {std::string(32, 'a')}, "make_ort.py"));
    }
    static void TearDownTestSuite() { s_fixtures.reset(); }

    void SetUp() override
    {
        ulvo::logging::installLogger(
            std::make_unique<ulvo::logging::Logger>(std::make_unique<CaptureLog>(m_log)));
    }
    void TearDown() override { ulvo::logging::removeLogger(); }

    std::string manifest() const { return ulvo::toUtf8(EcuInstall::manifestPath()); }
    std::string store() const { return ulvo::toUtf8(EcuInstall::storeFolder()); }

    // A copy of the (unsigned) ORT fixture under a name of the test's choosing.
    std::string ortCopy(const std::string& name) const
    {
        const std::string path = m_sandbox / name;
        std::filesystem::copy_file(s_fixtures->path("definition_323.ort"), path);
        return path;
    }

    std::string archive(const std::string& name, const std::string& identityJson) const
    {
        EcuIdentity identity;
        identity.parse(identityJson);
        const std::string body = fileText(s_fixtures->path("definition_323.ort"));
        ulvo::TConstMemRefStream source(body.data(), static_cast<std::int64_t>(body.size()));
        const std::string path = m_sandbox / name;
        ulvocom::writeDefinitionArchive(widePath(path), identity, source);
        return path;
    }

    void writeManifest(const std::string& body) const
    {
        std::ofstream(manifest()) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << body << "\n";
    }

    static std::string failureText(const std::function<void()>& run)
    {
        try
        {
            run();
        }
        catch (const ulvocom::SetupFailure& failure)
        {
            return ulvo::toUtf8(failure.message());
        }
        return {};
    }

    static std::unique_ptr<ulvo::testing::FixtureFolder> s_fixtures;
    testsupport::Sandbox m_sandbox;
    std::string m_log;
};

std::unique_ptr<ulvo::testing::FixtureFolder> EcuInstallTest::s_fixtures;

TEST_F(EcuInstallTest, FirstUseWritesAnEmptyManifestInThePerUserFolder)
{
    EcuInstallHandler handler(EcuInstall::manifestPath());
    EXPECT_EQ(manifest(), m_sandbox / "data/ULVO/v4_00/ecu_installations.xml");
    EXPECT_EQ(store(), m_sandbox / "data/ULVO/ORT");
    EXPECT_TRUE(std::filesystem::is_regular_file(manifest()));
    EXPECT_TRUE(handler.installations().byName().empty());
}

TEST_F(EcuInstallTest, ManifestFormsLoadAsTheirIdentities)
{
    std::filesystem::create_directories(std::filesystem::path(manifest()).parent_path());
    writeManifest(
        R"(<installations revision="00112233445566778899AABBCCDDEEFF">)"
        R"(<ecu name="Plain" version="1.0" filename="plain.zoraza"/>)"
        R"(<ecu name="Json" version="2.0" filename="j.zoraza" check_updates="0")"
        R"( origpath="{&quot;Name&quot;:&quot;Json&quot;,&quot;Version&quot;:&quot;2.0&quot;,&quot;OriginalPath&quot;:&quot;/src/j.ort&quot;}"/>)"
        R"(<ecu name="Path" version="3.0" filename="p.zoraza" origpath="/src/p.ort"/>)"
        R"(<ecu name=" Spaced " version="1" filename="first.zoraza"/>)"
        R"(<ecu name=" Spaced " version="1" filename="second.zoraza"/>)"
        R"(</installations>)");
    EcuInstallHandler handler(EcuInstall::manifestPath());
    const ulvocom::InstallationSet set = handler.installations();
    EXPECT_EQ(ulvo::toHexUpper(set.revision().data(), 16), "00112233445566778899AABBCCDDEEFF");
    const InstalledEcu* plain = set.findNameVersion({L"Plain", L"1.0"});
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->check_updates);
    EXPECT_EQ(plain->identity.toJson(), R"({"Name":"Plain","Version":"1.0","DefinitionType":"ort"})");
    const InstalledEcu* json = set.findNameVersion({L"Json", L"2.0"});
    ASSERT_NE(json, nullptr);
    EXPECT_FALSE(json->check_updates);
    EXPECT_EQ(json->original_path, ulvo::String(L"/src/j.ort"));
    const InstalledEcu* path = set.findNameVersion({L"Path", L"3.0"});
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->original_path, ulvo::String(L"/src/p.ort"));
    EXPECT_EQ(path->identity.getUtf8("OriginalPath"), "/src/p.ort");
    // Found by its trimmed name; the later duplicate wins.
    const InstalledEcu* spaced = set.findNameVersion({L"Spaced", L"1"});
    ASSERT_NE(spaced, nullptr);
    EXPECT_EQ(spaced->filename, ulvo::String(L"second.zoraza"));
}

TEST_F(EcuInstallTest, UnreadableManifestsAreMovedAsideAndTheListStartsEmpty)
{
    for (const char* body :
         {R"(<installations revision="00112233445566778899AABBCCDDEEF"/>)", "<installations <<"})
    {
        SCOPED_TRACE(body);
        std::filesystem::create_directories(std::filesystem::path(manifest()).parent_path());
        writeManifest(body);
        const std::string broken = fileText(manifest());
        EXPECT_EQ(failureText([] { EcuInstallHandler handler(EcuInstall::manifestPath()); }),
                  "Corrupted ECU Installation Manifest");
        EXPECT_EQ(fileText(manifest() + ".corrupted"), broken);
        EcuInstallHandler handler(EcuInstall::manifestPath());
        EXPECT_TRUE(handler.installations().byName().empty());
    }
}

TEST_F(EcuInstallTest, AFolderInPlaceOfTheManifestFailsWithoutLeavingATemporaryFile)
{
    std::filesystem::create_directories(manifest());
    EXPECT_EQ(failureText([] { EcuInstallHandler handler(EcuInstall::manifestPath()); })
                  .rfind("Could not write ECU installations file ", 0),
              0u);
    const auto folder = std::filesystem::path(manifest()).parent_path();
    for (const auto& item : std::filesystem::directory_iterator(folder))
        EXPECT_TRUE(item.path().filename() == "ecu_installations.xml" ||
                    item.path().filename() == "ecu_installations.xml.lock")
            << item.path();
    EXPECT_TRUE(std::filesystem::is_directory(manifest()));
}

TEST_F(EcuInstallTest, AnOrtFileInstallsIsFoundLoadsAndUninstalls)
{
    EcuInstallHandler handler(EcuInstall::manifestPath());
    InstalledEcu request;
    request.original_path = widePath(ortCopy("Engine.ort"));
    handler.install(request);
    const std::string sha = EcuInstall::sha1OfFile(request.original_path);
    EXPECT_EQ(ulvo::toUtf8(request.filename), "Engine-" + sha + ".zoraza");
    EXPECT_EQ(request.identity.getUtf8("FileSha1"), sha);
    EXPECT_EQ(request.identity.getUtf8("InstallPath"), store() + "/Engine-" + sha + ".zoraza");

    InstalledEcu found;
    ASSERT_TRUE(handler.findByIdentity(request.identity, &found));
    EXPECT_EQ(found.filename, request.filename);
    int version = 0;
    const ulvocom::OrtPtr loaded = EcuInstall::loadOrtFile(EcuInstall::installedPath(found), version);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->ecuType(), ulvo::String(L"QZ80TEST"));
    int plainVersion = 0;
    EcuInstall::loadOrtFile(request.original_path, plainVersion);
    EXPECT_EQ(version, plainVersion);

    // The same file again changes nothing.
    const std::string before = fileText(manifest());
    InstalledEcu again;
    again.original_path = request.original_path;
    handler.install(again);
    EXPECT_NE(m_log.find(ulvo::toUtf8(request.original_path) + " already installed - skipping"),
              std::string::npos);
    EXPECT_EQ(fileText(manifest()), before);

    handler.uninstall(found);
    EXPECT_FALSE(handler.findByIdentity(request.identity));
    // Uninstalling what is not recorded writes nothing.
    const std::string empty = fileText(manifest());
    handler.uninstall(found);
    EXPECT_EQ(fileText(manifest()), empty);
}

TEST_F(EcuInstallTest, InstalledNamesStayInTheStoreAndCarryTheDigestOnce)
{
    EcuInstallHandler handler(EcuInstall::manifestPath());
    const std::string sha = EcuInstall::sha1OfFile(widePath(s_fixtures->path("definition_323.ort")));
    InstalledEcu named;
    named.original_path = widePath(ortCopy("Engine-" + sha + ".ORT"));
    handler.install(named);
    EXPECT_EQ(ulvo::toUtf8(named.filename), "Engine-" + sha + ".zoraza");

    const struct
    {
        const char* file;
        const char* name;
        const char* claimed;
    } archives[] = {
        {"escape.KMSZORAZA", "EscapeA", "../../x"},
        {"nothex.zoraza", "EscapeB", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"},
        {"folders.zoraza", "EscapeC", "/tmp/../../../../etc/passwd-0123456789abcdef0123456789"},
    };
    for (const auto& a : archives)
    {
        SCOPED_TRACE(a.file);
        const std::string path = archive(a.file, std::string(R"({"Name":")") + a.name +
                                                     R"(","Version":"1","FileSha1":")" + a.claimed + R"("})");
        InstalledEcu request;
        request.original_path = widePath(path);
        handler.install(request);
        const std::string computed = EcuInstall::sha1OfFile(request.original_path);
        const std::string stem = std::filesystem::path(a.file).stem().string();
        const std::string extension =
            ulvo::toUtf8(widePath(std::filesystem::path(a.file).extension().string()).Lower());
        EXPECT_EQ(ulvo::toUtf8(request.filename), stem + "-" + computed + extension);
        EXPECT_EQ(std::filesystem::path(ulvo::toUtf8(EcuInstall::installedPath(request))).parent_path(),
                  store());
    }
    EXPECT_FALSE(std::filesystem::exists(m_sandbox / "x"));
}

TEST_F(EcuInstallTest, RefusedInstallsLeaveStoreAndManifestAsTheyWere)
{
    EcuInstallHandler handler(EcuInstall::manifestPath());
    const std::string before = fileText(manifest());
    const auto storeFiles = [this]
    {
        return std::distance(std::filesystem::directory_iterator(store()),
                             std::filesystem::directory_iterator());
    };
    EcuIdentity other;
    other.parse(std::string(R"({"Name":"OTHER","Version":"9.99","DefinitionType":"ort"})"));
    InstalledEcu mismatch;
    mismatch.original_path = widePath(ortCopy("Engine.ort"));
    mismatch.identity = other;
    EXPECT_EQ(failureText([&] { handler.install(mismatch); }).rfind("ECU definition file identity \"", 0),
              0u);

    InstalledEcu missing;
    missing.original_path = widePath(m_sandbox / "missing.ort");
    EXPECT_EQ(failureText([&] { handler.install(missing); }), "Could not install ECU definition file.  '" +
                                                                  (m_sandbox / "missing.ort") +
                                                                  "' is not a valid file.");

    InstalledEcu garbage;
    const std::string junk = m_sandbox / "junk.zoraza";
    std::ofstream(junk) << "ZORaza09 and nothing more";
    garbage.original_path = widePath(junk);
    EXPECT_EQ(failureText([&] { handler.install(garbage); }),
              "Could not install ECU definition file.  '" + junk + "' is an invalid file.");
    EXPECT_EQ(fileText(manifest()), before);
    EXPECT_EQ(storeFiles(), 0);
}

TEST_F(EcuInstallTest, StopCheckingUpdatesRecordsTheInstallationAgain)
{
    EcuInstallHandler handler(EcuInstall::manifestPath());
    InstalledEcu request;
    request.original_path = widePath(ortCopy("Engine.ort"));
    handler.install(request);
    handler.stopCheckingUpdates(request.identity);
    EXPECT_NE(fileText(manifest()).find("check_updates=\"0\""), std::string::npos);
    EXPECT_NE(m_log.find("Installing ECU Definition for "), std::string::npos);
}

TEST_F(EcuInstallTest, TwoProcessesInstallingAtOnceAreBothRecorded)
{
    const std::string first = archive("first.zoraza", R"({"Name":"FIRST","Version":"1"})");
    const std::string second = archive("second.zoraza", R"({"Name":"SECOND","Version":"1"})");
    EcuInstall::manifestPath();
    std::vector<pid_t> children;
    for (const std::string& path : {first, second})
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            int status = 0;
            try
            {
                EcuInstallHandler own(EcuInstall::manifestPath());
                for (int round = 0; round < 20; ++round)
                {
                    InstalledEcu request;
                    request.original_path = widePath(path);
                    request.check_updates = round % 2 == 0;
                    own.install(request);
                }
            }
            catch (...)
            {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(child);
    }
    for (const pid_t child : children)
    {
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EcuInstallHandler handler(EcuInstall::manifestPath());
    const ulvocom::InstallationSet set = handler.installations();
    const auto& names = set.byName();
    EXPECT_EQ(names.count(L"FIRST"), 1u);
    EXPECT_EQ(names.count(L"SECOND"), 1u);
}

TEST_F(EcuInstallTest, ChangesAndMessagesReachTheSignalsOnTheEventLoop)
{
    ulvo::testing::ensureConsoleApp();
    EcuInstallHandler handler(EcuInstall::manifestPath());
    int changes = 0;
    std::vector<std::pair<std::string, ulvo::logging::Level>> messages;
    handler.installationsChanged().connect([&](EcuInstallHandler*) { ++changes; });
    handler.message().connect([&](const ulvo::String& text, ulvo::logging::Level level)
                              { messages.emplace_back(ulvo::toUtf8(text), level); });
    // The first load of the new, empty manifest.
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(50));
    EXPECT_EQ(changes, 1);

    InstalledEcu request;
    request.original_path = widePath(ortCopy("Engine.ort"));
    handler.install(request);
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return changes >= 2 && !messages.empty(); }));
    EXPECT_EQ(messages.front().first.rfind("Installing ECU Definition for ", 0), 0u);
    EXPECT_EQ(messages.front().second, ulvo::logging::Level::Info);
}

// The only test of the process-wide handler: it keeps the manifest of the sandbox it first saw.
TEST_F(EcuInstallTest, TheProgramWideInstalledTestAsksTheStore)
{
    EcuInstall::registerInstalledPathTest();
    const std::string ort = ortCopy("Engine.ort");
    const EcuIdentity identity = EcuInstall::readIdentity(widePath(ort));
    EXPECT_FALSE(EcuInstall::isInstalledPath(identity));
    EcuInstall::installFile(widePath(ort));
    EXPECT_TRUE(EcuInstall::isInstalledPath(identity));
    EcuIdentity other;
    other.parse(std::string(R"({"Name":"OTHER","Version":"9.99","DefinitionType":"ort"})"));
    EXPECT_FALSE(EcuInstall::isInstalledPath(other));
    EXPECT_THROW(EcuInstall::install(nullptr), ulvo::InternalException);
    EcuInstall::setInstalledPathHook(nullptr, nullptr);
}

TEST_F(EcuInstallTest, ReinstallsOverwriteAReadOnlyCopyAndStoreFilesRecordInPlace)
{
    EcuInstallHandler handler(EcuInstall::manifestPath());
    InstalledEcu first;
    first.original_path = widePath(ortCopy("Engine.ort"));
    handler.install(first);
    const std::string installed = ulvo::toUtf8(EcuInstall::installedPath(first));
    handler.uninstall(first);
    std::filesystem::permissions(installed, std::filesystem::perms::owner_read);
    InstalledEcu again;
    again.original_path = first.original_path;
    handler.install(again);
    EXPECT_TRUE(handler.findByIdentity(again.identity));
    std::size_t writes = 0;
    for (std::size_t at = m_log.find("Writing compressed ZORAZA to: "); at != std::string::npos;
         at = m_log.find("Writing compressed ZORAZA to: ", at + 1))
        ++writes;
    EXPECT_EQ(writes, 2u);

    // An archive already in the store under its own name is recorded where it lies.
    handler.uninstall(again);
    const auto before = std::filesystem::last_write_time(installed);
    InstalledEcu inStore;
    inStore.original_path = widePath(installed);
    handler.install(inStore);
    EXPECT_EQ(ulvo::toUtf8(EcuInstall::installedPath(inStore)), installed);
    EXPECT_EQ(std::filesystem::last_write_time(installed), before);
    EXPECT_TRUE(handler.findByIdentity(inStore.identity));
}

} // namespace
