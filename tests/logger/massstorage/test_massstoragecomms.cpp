// The drive loggers' operations over drives laid out by make_drive.py from the models' tables.
#include "drive_fixture.h"

#include "logger_clockfile.h"

#include "vmf_file.h"

#include "ulvo_exception.h"

#include <ctime>

namespace
{

using drivetest::DriveTest;
using drivetest::makeComms;
using drivetest::text;
using Comms = ryn::MassStorageLoggerComms;
using Files = std::vector<std::string>;

// What one model is expected to call its files. An empty zero or clock name means the model has no
// such file, and the checks on it are skipped or reversed. The companion belongs to the log and
// has to go when the log is erased.
struct ModelFiles
{
    std::string model;
    std::int32_t type;
    std::string info;
    std::string zero;
    std::string clock;
    std::string firmware;
    std::string log;
    std::string companion;
};

// The log and companion names all carry run 3, the number the first test passes in its --log and
// --laps options.
const std::vector<ModelFiles> kModels{
    {"rk3", 30, "rk3_info.txt", "rk3_zero.bin", "rk3_time.bin", "rk3_firm.bin", "log_3.bin", "log_3.nfo"},
    {"vorex3", 31, "vorex3.nfo", "rk3_zero.bin", "vorex3.tim", "rk3_firm.bin", "log_3.bin", "log_3.nfo"},
    {"kpd", 33, "kpd_info.kpi", "kpd_zero.kpz", "kpd_time.kpt", "kpd_firm.bin", "log_3.kpd", "log_3.nfo"},
    {"orin", 33, "orl_info.oli", "", "", "orl_firm.bin", "orl_3.orl", "orl_3.nfo"},
};

class MassStorageCommsTest : public DriveTest
{
};

std::string contentOf(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Runs four operations in a row on one drive per model, so each starts from what the one before
// left behind. The unrelated notes.txt has to survive them all.
TEST_F(MassStorageCommsTest, EveryModelZeroesWritesFirmwareAndErasesInItsOwnFilesAndSetsItsClock)
{
    const std::string firmware = out.write("firmware.img", "new firmware");
    const std::string someLog = out.write("some.log", "run bytes");
    for (const ModelFiles& m : kModels)
    {
        SCOPED_TRACE(m.model);
        ASSERT_TRUE(makeDrive(m.model, {"--log", "3=" + someLog, "--laps", "3=2", "--extra", "notes.txt"}));
        bind(makeComms(m.model));
        EXPECT_EQ(m.type, comms->loggerType());
        EXPECT_TRUE(comms->supportsFirmwareUpload());
        EXPECT_EQ(!m.zero.empty(), comms->supportsZeroData());
        EXPECT_EQ(m.model == "kpd" || m.model == "orin", comms->supportsBaseSetup());

        // Read before the operation starts, so the clock file may hold a slightly later time; only
        // the year and month are compared with it.
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        EXPECT_EQ(0, run([](Comms& c) { return c.queueAutoZero(); }).code);
        EXPECT_EQ("Operation succeeded.", outcome.status);
        if (m.zero.empty())
        {
            // Neither a zero file nor a clock file.
            Files expected{m.companion, m.log, m.info, "notes.txt"};
            // driveFiles returns sorted names, so the expected ones have to be sorted as well.
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(expected, driveFiles());
        }
        else
            EXPECT_EQ("AUTOZERO", contentOf(bytes(m.zero)));
        if (!m.clock.empty())
        {
            const std::vector<std::uint8_t> clock = bytes(m.clock);
            ASSERT_EQ(6u, clock.size());
            // tm_year counts from 1900 and the file from 2000: 2024 is 124 in tm_year and 24 in
            // the file. tm_mon starts at 0, hence the + 1 below.
            EXPECT_EQ(local.tm_year - 100, clock[0]);
            EXPECT_EQ(local.tm_mon + 1, clock[1]);
        }

        EXPECT_EQ(0, run([](Comms& c) { return c.eraseZeroData(); }).code);
        // The name is tested first because an empty one would make exists look at the drive folder
        // itself, which is there.
        EXPECT_FALSE(!m.zero.empty() && exists(m.zero));

        EXPECT_EQ(0, run([&](Comms& c) { return c.uploadFirmware(text(firmware)); }).code);
        EXPECT_EQ("new firmware", contentOf(bytes(m.firmware)));

        // The log and its companion go, while the info file and a file that is no log stay.
        EXPECT_EQ(0, run([](Comms& c) { return c.eraseLog(); }).code);
        EXPECT_FALSE(exists(m.log));
        EXPECT_FALSE(exists(m.companion));
        EXPECT_TRUE(exists(m.info));
        EXPECT_TRUE(exists("notes.txt"));
    }
}

// Two files are valid runs and three are not: "x" is no number, 3000000000 is above the largest
// 32-bit signed value, 2147483647, and -4 is negative. None of the three may appear in the list or
// make the operation fail.
TEST_F(MassStorageCommsTest, TheRunListOfLogFilesHoldsNumberedRunsInOrderWithTheirLaps)
{
    // Upper-case names as some drives list them; names that are no run are left alone.
    ASSERT_TRUE(makeDrive("rk3", {"--upper", "--rawlogs", "12,7", "--laps", "12=3,x,5", "--extra",
                                  "log_x.bin", "--extra", "log_3000000000.bin", "--extra", "log_-4.bin"}));
    bind(makeComms("rk3"));
    ASSERT_EQ(0, run([](Comms& c) { return c.readLogRunList(); }).code);
    const ryn::LogRunList list = comms->logRunList();
    ASSERT_EQ(2u, list.runs.size());
    // The logs were given as 12,7, so finding 7 first shows that the list is ordered by number.
    EXPECT_EQ(7, list.runs[0].number);
    EXPECT_EQ(12, list.runs[1].number);
    // Run 7 was made without laps, which reads as -1 and not as 0. Run 12 was given "3,x,5", where
    // the entry that is no number must not prevent the result of 5.
    EXPECT_EQ(-1, list.runs[0].lapBeacons);
    EXPECT_EQ(5, list.runs[1].lapBeacons);
    EXPECT_FALSE(ryn::isUnknownStart(list.runs[0].start));
    EXPECT_GE(list.runs[0].length.count(), 0);
    EXPECT_EQ("4711", comms->loggerInfo().serialNumber);
}

TEST_F(MassStorageCommsTest, OnlySelectedRunsThatExistAreDownloadedAndNoneLeavesNothing)
{
    ASSERT_TRUE(makeDrive("rk3", {"--rawlogs", "7,12"}));
    bind(makeComms("rk3"));
    const std::string selected = out / "selected.vmf";
    // Run 99 is not on the drive. It is passed over without an error because run 12 still gives
    // something to download.
    ASSERT_EQ(0, run(
                     [&](Comms& c) {
                         return c.downloadLog(text(selected), 0, {12, 99});
                     })
                     .code)
        << outcome.status;
    EXPECT_TRUE(outcome.logged("Operation succeeded."));
    ryn::vmf::File one;
    ASSERT_TRUE(one.open(text(selected))) << ulvo::toUtf8(one.lastError());
    // 511 * 5 is 2555 ms.
    EXPECT_EQ(511u * 5, one.runTimeMs());

    const std::string none = out / "none.vmf";
    // When no selected run exists the code is 4, not the 3 of a failure, and the output file must
    // not be created.
    EXPECT_EQ(4, run([&](Comms& c) { return c.downloadLog(text(none), 0, {99}); }).code);
    EXPECT_EQ("Nothing to download.", outcome.status);
    EXPECT_FALSE(std::filesystem::exists(none));
}

TEST_F(MassStorageCommsTest, FilesCopiedOffADriveAreProcessedOnTheCallersThread)
{
    ASSERT_TRUE(makeDrive("rk3", {"--rawlogs", "7"}));
    bind(makeComms("rk3"));
    const std::string output = out / "raw.vmf";
    // No start is involved, so the run helper does not fit and the wait is written out here. The
    // outcome is still untouched in a new test, with its code at -1.
    comms->processRawLog(root(), text(output));
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([this] { return outcome.code >= 0; }));
    EXPECT_EQ(0, outcome.code);
    ryn::vmf::File file;
    EXPECT_TRUE(file.open(text(output))) << ulvo::toUtf8(file.lastError());
}

// A request that must fail on a new drive of the model, with the line it has to log. %ROOT% in the
// line stands for the drive's folder, which is not known until the drive is made.
struct FailureCase
{
    std::string model;
    bool marker;
    std::function<bool(Comms&)> request;
    std::string line;
};

TEST_F(MassStorageCommsTest, FailuresAreLoggedAndEndWithCodeThree)
{
    const std::vector<FailureCase> cases{
        {"rk3", true, [](Comms& c) { return c.readLogRunList(); },
         "Logger requires a log run list file name."},
        {"kpd", true, [](Comms& c) { return c.readLogRunList(); },
         "Logger log run list file %ROOT%kpd_runs.kpr does not exist."},
        {"rk3", false, [](Comms& c) { return c.downloadDescriptor(); },
         "Logger does not have a default setup file name defined."},
        {"orin", false, [](Comms& c) { return c.downloadDescriptor(); },
         "Descriptor file \"%ROOT%orl_base.olb\" does not exist."},
    };
    for (const FailureCase& test : cases)
    {
        SCOPED_TRACE(test.line);
        ASSERT_TRUE(test.marker ? makeDrive(test.model, {"--marker"}) : makeDrive(test.model));
        bind(makeComms(test.model));
        EXPECT_EQ(3, run(test.request).code);
        std::string line = test.line;
        // Lines without the placeholder are compared as they are. The 6 is the length of "%ROOT%",
        // and the file name follows directly, so the path put in has to end with its separator.
        if (const auto at = line.find("%ROOT%"); at != std::string::npos)
            line.replace(at, 6, drive->path(""));
        EXPECT_TRUE(outcome.logged(line)) << ::testing::PrintToString(outcome.logs);
        EXPECT_EQ("Operation failed.", outcome.status);
    }
}

// Both refusals come out of start as an exception and not as a result through the signals, so no
// event loop is needed. Each case leaves out exactly one of the two things start requires.
TEST_F(MassStorageCommsTest, StartRefusesWithoutADriveOrARequest)
{
    struct Case
    {
        bool drive;
        bool request;
        std::string refusal;
    };
    for (const Case& test : {Case{false, true, "Cannot access logger storage - device not selected."},
                             Case{true, false, "Logger command not initialized."}})
    {
        ryn::RK3Comms link;
        if (test.drive)
            link.setDrive(text(out / ""));
        if (test.request)
            link.eraseLog();
        try
        {
            link.start();
            // Reached only if start did not throw; without it a start that is wrongly accepted
            // would pass unnoticed here.
            ADD_FAILURE() << "started";
        }
        catch (const ulvo::Exception& refusal)
        {
            EXPECT_EQ(test.refusal, ulvo::toUtf8(refusal.message()));
        }
        // A refused start must not leave the link marked as running.
        EXPECT_FALSE(link.isRunning());
    }
}

// The order is year, month, day, hour, minute, second. In the first case tm_year 100 is the year
// 2000 and gives 0, and tm_mon 0 is January and gives 1. The second takes the other end of each
// range: tm_mon 11 becomes 12 and tm_year 124 becomes 24.
TEST(ClockFile, SixBytesOfTheLocalTimeFromTheYear2000)
{
    std::tm first{};
    first.tm_year = 100;
    first.tm_mon = 0;
    first.tm_mday = 2;
    first.tm_hour = 3;
    first.tm_min = 4;
    first.tm_sec = 5;
    EXPECT_EQ((ryn::ClockBytes{0, 1, 2, 3, 4, 5}), ryn::clockBytes(first));
    std::tm late{};
    late.tm_year = 124;
    late.tm_mon = 11;
    late.tm_mday = 31;
    late.tm_hour = 23;
    late.tm_min = 59;
    late.tm_sec = 58;
    EXPECT_EQ((ryn::ClockBytes{24, 12, 31, 23, 59, 58}), ryn::clockBytes(late));
}

} // namespace
