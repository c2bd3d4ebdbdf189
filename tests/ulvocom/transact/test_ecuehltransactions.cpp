// The engine history log read into the program's sealed file and written back around the ECU's
// edit lock, over the fake engine and the services model.
#include "services_bench.h"
#include "ulvocom_ecuehltransactions.h"
#include "ulvocom_enginehistorylog.h"

#include "ulvo_tempfile.h"

#include <gtest/gtest.h>

namespace
{

using servicetest::Bytes;
using ulvocom::EcuError;
using ulvocom::EcuTransaction;

constexpr std::int32_t kEditEnable = 0x30;
constexpr std::uint16_t kEditCode = 0xBEEF;

Bytes historyImage(std::size_t size)
{
    Bytes image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = std::uint8_t(i * 13 + (i >> 8));
    return image;
}

class EhlBench : public servicetest::ServicesBench
{
public:
    explicit EhlBench(bool withEditLock = true)
    {
        definition->setSystemConstant(L"HAS_EHL", ulvo::String());
        if (withEditLock)
        {
            servicetest::addOption(*definition, L"EHL Edit Enable", kEditEnable, 2);
            services.setEditLock(kEditEnable, kEditCode);
        }
        bind();
    }
    ulvo::String path(const char* name) const
    {
        return ulvo::String((std::filesystem::path(folder) / name).string());
    }
    // A sealed history log file holding `image`.
    ulvo::String logFile(const Bytes& image) const
    {
        ulvocom::EngineHistoryLog log;
        log.setCalibration(ulvocom::CalibrationPtr(new ulvocom::Calibration(definition)));
        log.setData(image.data(), image.size());
        const ulvo::String file = path("source.ehl");
        log.save(file);
        return file;
    }

    std::string folder = ulvo::fs::tempPath().utf8_string();
};

// The ECU's log memory holds at most 1 MiB: a larger answer is no log and leaves no file.
TEST(EhlDownloadTest, TheLogLandsSealedUpToOneMebibyteAndALargerAnswerIsRefused)
{
    struct Case
    {
        std::size_t size;
        EcuError code;
    };
    for (const Case c : {Case{1000, 0}, Case{0x100000, 0}, Case{0x100001, 25}})
    {
        EhlBench bench;
        bench.services.historyLog() = historyImage(c.size);
        const ulvo::String target = bench.path(("download" + std::to_string(c.size) + ".ehl").c_str());
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuDownloadEngineHistoryLog> read{
            new ulvocom::EcuDownloadEngineHistoryLog(target)};
        EXPECT_EQ(bench.run(read.get()), c.code) << c.size;
        EXPECT_EQ(bench.caller.completed, std::vector<EcuError>{c.code}) << c.size;
        if (c.code != 0)
        {
            EXPECT_FALSE(std::filesystem::exists(target.utf8_string())) << c.size;
            continue;
        }
        ulvocom::EngineHistoryLog saved;
        saved.load(target, ulvocom::EngineHistoryLog::kImageOnly);
        EXPECT_EQ(saved.image(), bench.services.historyLog()) << c.size;
        std::filesystem::remove(target.utf8_string());
    }
}

TEST(EhlDownloadTest, AFailedReadIsReportedWithItsCode)
{
    EhlBench bench;
    bench.transferCode = ulvocom::ecuerror::kTimeout;
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuDownloadEngineHistoryLog> read{
        new ulvocom::EcuDownloadEngineHistoryLog(bench.path("failed.ehl"))};
    EXPECT_EQ(bench.run(read.get()), ulvocom::ecuerror::kTimeout);
    EXPECT_EQ(bench.caller.failed, std::vector<EcuError>{ulvocom::ecuerror::kTimeout});
}

TEST(EhlDownloadTest, ADefinitionWithoutTheLogRefusesBothDirections)
{
    EhlBench bench;
    bench.definition = servicetest::benchDefinition();
    bench.bind();
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuDownloadEngineHistoryLog> read{
        new ulvocom::EcuDownloadEngineHistoryLog(bench.path("none.ehl"))};
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuWriteEngineHistoryLog> write{
        new ulvocom::EcuWriteEngineHistoryLog(bench.logFile(historyImage(10)), kEditCode)};
    for (EcuTransaction* t :
         {static_cast<EcuTransaction*>(read.get()), static_cast<EcuTransaction*>(write.get())})
        EXPECT_EQ(bench.run(t), EcuTransaction::kNotSupported);
    EXPECT_TRUE(bench.heard("ECU definition file does not report that EHL is supported.", 3));
    EXPECT_TRUE(bench.mediator.engine()->posted().empty());
}

// Whatever becomes of the transfer, the lock opened for it is closed again; a lock that stays
// open after a good write is the outcome the user hears.
TEST(EhlWriteTest, TheEditLockIsOpenedForTheTransferAndClosedAfterIt)
{
    struct Case
    {
        const char* name;
        EcuError transfer;
        bool lockFails;
        bool badFile;
        EcuError code;
        const char* text;
    };
    constexpr EcuError kLockCode = ulvocom::ecuerror::kSendFailed;
    const Case cases[] = {
        {"written", 0, false, false, 0, "Wrote engine history log in "},
        {"transfer fails", ulvocom::ecuerror::kTimeout, false, false, ulvocom::ecuerror::kTimeout, nullptr},
        {"lock not restored", 0, true, false, kLockCode,
         "Engine history log edit lock could not be restored."},
        {"transfer and lock fail", ulvocom::ecuerror::kTimeout, true, false, ulvocom::ecuerror::kTimeout,
         nullptr},
        {"not a history log file", 0, false, true, EcuTransaction::kException, nullptr},
    };
    for (const Case& c : cases)
    {
        EhlBench bench;
        bench.transferCode = c.transfer;
        bench.mediator.engine()->script = [&bench, &c](const ryn::ecutest::PostedRequest& r)
        {
            ryn::ecutest::FakeAnswer a = bench.answer(r);
            if (c.lockFails && r.kind == "write" && r.op.ref.address == kEditEnable && r.op.data[0] == 0)
                a.code = kLockCode;
            return a;
        };
        const Bytes image = historyImage(300);
        ulvo::String source = bench.logFile(image);
        if (c.badFile)
            servicetest::writeAll(source.utf8_string(), Bytes(100, 0x42));
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuWriteEngineHistoryLog> write{
            new ulvocom::EcuWriteEngineHistoryLog(source, kEditCode)};
        EXPECT_EQ(bench.run(write.get()), c.code) << c.name;
        EXPECT_EQ(bench.caller.completed, std::vector<EcuError>{c.code}) << c.name;
        EXPECT_EQ(bench.services.lockWrites(), (std::vector<std::uint16_t>{kEditCode, 0})) << c.name;
        EXPECT_EQ(bench.services.historyLog(), c.transfer == 0 && !c.badFile ? image : Bytes()) << c.name;
        if (c.text)
        {
            EXPECT_TRUE(bench.heardStart(c.text, c.code == 0 ? 0 : 3)) << c.name;
        }
        for (const auto& m : bench.caller.messages)
            EXPECT_EQ(m.text.Find(L'%'), wxNOT_FOUND) << c.name << ": " << m.text.utf8_string();
        // The raw data went out from a private temporary file that is gone afterwards.
        EXPECT_EQ(bench.sentFiles.size(), c.badFile ? 0u : 1u) << c.name;
        for (const std::string& sent : bench.sentFiles)
        {
            EXPECT_EQ(std::filesystem::path(sent).parent_path(),
                      std::filesystem::path(ulvo::fs::tempPath().utf8_string()).parent_path())
                << c.name;
            EXPECT_FALSE(std::filesystem::exists(sent)) << c.name;
        }
        std::filesystem::remove(source.utf8_string());
    }
}

TEST(EhlWriteTest, WithoutAnEditLockItemTheLogIsWrittenWithoutLockWrites)
{
    EhlBench bench(false);
    const Bytes image = historyImage(64);
    const ulvo::String source = bench.logFile(image);
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuWriteEngineHistoryLog> write{
        new ulvocom::EcuWriteEngineHistoryLog(source, kEditCode)};
    EXPECT_EQ(bench.run(write.get()), 0u);
    EXPECT_EQ(bench.services.historyLog(), image);
    EXPECT_EQ(bench.posted("write"), 0);
    std::filesystem::remove(source.utf8_string());
}

} // namespace
