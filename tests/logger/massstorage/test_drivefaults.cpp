// Drives that go, stops after processing, read-only setups, protected and narrowed setups: no
// file is left at the destination or half-written on the drive.
#include "drive_fixture.h"

#include "export_fixtures.h"
#include "log_protectedsession.h"

#include "ulvo_tempfile.h"

namespace
{

using drivetest::DriveTest;
using drivetest::text;
using Comms = ryn::MassStorageLoggerComms;
using exportfixtures::append;
using exportfixtures::set;
using exportfixtures::setText;

// An RK3 link with something done on its worker around the processing of the logs.
class InjectingRk3Comms : public ryn::RK3Comms
{
public:
    // The worker has to end here, while the hooks and the override below still exist. By the time
    // the base destructor runs they are gone, and a worker still processing would use destroyed
    // members.
    ~InjectingRk3Comms() override { endWorker(); }

    // Either hook may be left empty. Both are called in the middle of an operation, so they must
    // be set before the link is started.
    std::function<void(InjectingRk3Comms&)> before;
    std::function<void(InjectingRk3Comms&)> after;

protected:
    ryn::LoggerResult::Code processLogFiles(const ryn::LogFileEntries& files, const ulvo::String& setupPath,
                                            const ulvo::String& destination,
                                            const ulvo::String& infoPath) override
    {
        if (before)
            before(*this);
        const ryn::LoggerResult::Code code =
            RK3Comms::processLogFiles(files, setupPath, destination, infoPath);
        // Runs when the base class has finished with the logs but before the caller gets the code.
        // A stop requested here therefore meets an operation whose processing is already complete,
        // and the code itself is passed on unchanged.
        if (after)
            after(*this);
        return code;
    }
};

class DriveFaultTest : public DriveTest
{
protected:
    // Lists the names in a folder that begin with the given start. rfind with position 0 can match
    // only at the front, so a name that merely contains the text is not counted.
    std::vector<std::string> leftovers(const std::string& folder, const std::string& start) const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind(start, 0) == 0)
                found.push_back(entry.path().filename().string());
        return found;
    }

    // An RK3 setup document with a fast and, with `slow`, a rate a hundred times slower.
    std::string kvtSetup(const std::string& name, bool slow, bool protectedProgramming = false)
    {
        ryn::ProtectedSession document;
        document.create();
        const BL5_Item logger = append(document.root(), 30);
        source(logger, "Oil", 0, 0);
        // Oil keeps rate 0 in both variants; only Fuel changes, and its value of 9 is what brings
        // on the conversion that the "narrowed" case expects.
        source(logger, "Fuel", 3, slow ? 9 : 1);
        if (protectedProgramming)
        {
            // Builds an entry for Everyone holding a program_setup right set to 0. Uploading a
            // document with this entry is expected to end in "Access denied."
            const BL5_Item acl = append(document.root(), 254);
            set<std::uint16_t>(acl, 8032, 0);
            const BL5_Item everyone = append(acl, 110);
            setText(everyone, 1002, "Everyone");
            const BL5_Item right = append(everyone, 255);
            setText(right, 1002, "program_setup");
            set<std::uint8_t>(right, 1097, 0);
        }
        const std::string path = out / name;
        EXPECT_EQ(0, document.savePath(text(path)));
        return path;
    }

    // Adds one source as two sibling items under the logger, the second carrying the rate. Both
    // get the same name.
    static void source(BL5_Item logger, const std::string& name, std::uint16_t kind, std::uint8_t rate)
    {
        const BL5_Item item = append(logger, 100);
        setText(item, 1002, name);
        set<std::uint16_t>(item, 1051, kind);
        const BL5_Item entry = append(logger, 133);
        setText(entry, 1002, name);
        set<std::uint8_t>(entry, 1050, rate);
    }
};

// Each case gets a fresh drive and link, and fails or stops at a different point: before the
// worker starts, just before processing, or just after it. A lost drive must give code 3 and a
// stop code 2, and in neither case may the output file exist.
TEST_F(DriveFaultTest, ADriveThatGoesOrAStopAfterProcessingLeavesNoLogAndNoClock)
{
    struct Case
    {
        std::string name;
        bool goneBeforeStart;
        std::function<void(InjectingRk3Comms&)> before;
        std::function<void(InjectingRk3Comms&)> after;
        int code;
        std::string status;
    };
    // The path is looked up when the hook runs, not when it is made, so each case removes its own
    // drive although the lambda is created before any drive exists.
    const auto unplug = [this](InjectingRk3Comms&) { std::filesystem::remove_all(drive->path("")); };
    const std::vector<Case> cases{
        {"gone before the start", true, nullptr, nullptr, 3, "Operation failed."},
        {"gone while downloading", false, unplug, nullptr, 3, "Operation failed."},
        {"stopped after processing", false, nullptr, [](InjectingRk3Comms& c) { c.requestStop(); }, 2,
         "Operation aborted."},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(makeDrive("rk3", {"--rawlogs", "7"}));
        auto link = std::make_unique<InjectingRk3Comms>();
        link->before = test.before;
        link->after = test.after;
        bind(std::move(link));
        // Removed after bind, so the link already holds a path that was valid when it was set.
        if (test.goneBeforeStart)
            std::filesystem::remove_all(drive->path(""));
        const std::string output = out / "download.vmf";
        EXPECT_EQ(test.code, run([&](Comms& c) { return c.downloadLog(text(output), 0, {}); }).code)
            << ::testing::PrintToString(outcome.logs);
        EXPECT_EQ(test.status, outcome.status);
        EXPECT_FALSE(std::filesystem::exists(output));
        // Nothing is written where the drive was, and an aborted operation sets no clock.
        EXPECT_EQ(test.code == 2, std::filesystem::exists(drive->path("")));
        EXPECT_FALSE(exists("rk3_time.bin"));
    }
}

// Uploads one setup per case. The narrowed one succeeds with a logged notice, while the protected
// and the read-only ones end with code 3 and must leave the setup on the drive byte for byte as it
// was.
TEST_F(DriveFaultTest, ProgrammingAnRk3SetupNarrowsRatesRefusesProtectionAndKeepsAReadOnlySetup)
{
    struct Case
    {
        std::string name;
        bool slow;
        bool protectedProgramming;
        bool readOnly;
        int code;
        std::string line;
    };
    const std::vector<Case> cases{
        {"narrowed", true, false, false, 0,
         "Setup contains rates slower than 100 times slower than the fastest rate. Such rates have been "
         "converted "
         "to 100 times slower than the fastest rate in the programmed setup."},
        {"protected", false, true, false, 3, "Access denied."},
        {"read-only", false, false, true, 3, "Failed to write setup."},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(makeDrive("rk3", {"--rawlogs", "7"}));
        const std::vector<std::uint8_t> before = bytes("rk3_kvtp.bin");
        // Takes away only the owner's write permission and leaves the others as they are; the file
        // can still be read for the comparison below.
        if (test.readOnly)
            std::filesystem::permissions(onDrive("rk3_kvtp.bin"), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
        bind(drivetest::makeComms("rk3"));
        const std::string setup = kvtSetup(test.name + ".rk3", test.slow, test.protectedProgramming);
        EXPECT_EQ(test.code, run([&](Comms& c) { return c.uploadSetup(text(setup)); }).code)
            << ::testing::PrintToString(outcome.logs);
        EXPECT_TRUE(outcome.logged(test.line)) << ::testing::PrintToString(outcome.logs);
        // Checks both directions at once: with a code other than 0 the bytes must be equal, and
        // with code 0 they must differ, so a success that wrote nothing fails too.
        EXPECT_EQ(test.code != 0, before == bytes("rk3_kvtp.bin"));
        // Neither the drive nor the temporary folder may keep an intermediate file, whether the
        // upload succeeded or was refused.
        EXPECT_TRUE(leftovers(drive->path(""), ".ulvo-save").empty());
        EXPECT_TRUE(leftovers(ulvo::toUtf8(ulvo::fs::tempPath()), "rk3kvtp").empty());
        if (test.code == 0)
        {
            // Only a programmed setup is read back; after a refusal the byte comparison above
            // already covers the file.
            exportfixtures::ReadBack file;
            exportfixtures::readBack(*drive, "rk3", "rk3_kvtp.bin", file);
            EXPECT_TRUE(file.ok);
            EXPECT_EQ(file.fields["header"], (std::vector<std::string>{"RK3", "v1.00", "KVTP", "file"}));
        }
    }
}

} // namespace
