#include "setuptest_kpdlog.h"
#include "setuptest_page_fixture.h"

#include "modal_answer_hook.h"
#include "scratch_folder.h"

#include "ulvo_fs_query.h"
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_progressdialog.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_windowcapture.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"

#include <wx/image.h>
#include <wx/imagpng.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace
{

using ryn::SetupTestCardFiles;
using ryn::SetupTestKpdLog;
using ryn::testing::settle;

std::string utf8(const ulvo::String& text)
{
    return text.utf8_string();
}

TEST(SetupTestKpdLogParts, MemoryFromTheBlockSize)
{
    const struct
    {
        std::optional<std::uint32_t> block;
        std::uint32_t pageSize;
        std::uint64_t memory;
    } cases[] = {{std::nullopt, 4096, 1u << 20}, {0u, 4096, 1u << 20}, {512u, 512, 128u << 10}};
    for (const auto& c : cases)
    {
        const ryn::kps::LoggerMemoryConfig config = SetupTestKpdLog::memoryConfig(c.block);
        EXPECT_EQ(config.pageSize, c.pageSize);
        EXPECT_EQ(config.memoryEnd - config.memoryStart, c.memory);
        EXPECT_EQ(config.arenaSize, 8192u);
        EXPECT_EQ(config.timeWrap, ~std::uint64_t{0});
    }
}

TEST(SetupTestKpdLogParts, OneMinuteOfTicks)
{
    EXPECT_EQ(SetupTestKpdLog::simulationTicks(1000u), 60000u);
    EXPECT_EQ(SetupTestKpdLog::simulationTicks(std::nullopt), 60u);
    EXPECT_EQ(SetupTestKpdLog::simulationTicks(0u), 60000u);
}

TEST(SetupTestKpdLogParts, SamplesAreTheCountersBytesFromTheOffset)
{
    std::uint8_t bytes[6] = {};
    SetupTestKpdLog::fillSamples({bytes, sizeof bytes}, 3, 0x0807060504030201ull);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 6), (std::vector<std::uint8_t>{4, 5, 6, 7, 8, 1}));
    std::uint8_t wide[10] = {};
    SetupTestKpdLog::fillSamples({wide, sizeof wide}, 0, 0x0807060504030201ull);
    EXPECT_EQ(wide[8], 1);
    EXPECT_EQ(wide[9], 2);
}

TEST(SetupTestKpdLogParts, InfoFileLines)
{
    EXPECT_EQ(SetupTestKpdLog::infoText("Car 7", ""), "Car 7\r\nversion: 00x00\r\nserial number: 0\r\n");
    EXPECT_EQ(SetupTestKpdLog::infoText("", "01x02"), "\r\nversion: 01x02\r\nserial number: 0\r\n");
}

TEST(SetupTestKpdLogParts, ErrorTextNamesTheLowByteOfTheCode)
{
    EXPECT_EQ(utf8(SetupTestKpdLog::errorText(L"Failed to run log simulation", 0x105)),
              "Failed to run log simulation\n\nError code: 5: KPD_ERR_BAD_BRINDLE");
    EXPECT_EQ(utf8(SetupTestKpdLog::errorText(L"Failed to save run list", 14)),
              "Failed to save run list\n\nError code: 14: KPD_ERR_LOG_FULL");
    EXPECT_EQ(utf8(SetupTestKpdLog::errorText(L"x", 39)), "x\n\nError code: 39: Unknown error");
}

TEST(SetupTestKpdLogParts, CardFileNamesByVendor)
{
    const SetupTestCardFiles kpd = SetupTestCardFiles::inFolder(L"/cards", L"");
    EXPECT_EQ(utf8(kpd.info), "/cards/kpd_info.kpi");
    EXPECT_EQ(utf8(kpd.setup), "/cards/kpd_conf.kps");
    EXPECT_EQ(utf8(kpd.descriptor), "/cards/kpd_base.kpb");
    EXPECT_EQ(utf8(kpd.runList), "/cards/kpd_runs.kpr");
    EXPECT_EQ(utf8(kpd.logData), "/cards/log_0001.kpd");
    for (const wchar_t* vendor : {L"orin", L"ORIN", L"OrIn"})
    {
        const SetupTestCardFiles orin = SetupTestCardFiles::inFolder(L"/cards", vendor);
        EXPECT_EQ(utf8(orin.info), "/cards/orl_info.oli");
        EXPECT_EQ(utf8(orin.setup), "/cards/orl_conf.ols");
        EXPECT_EQ(utf8(orin.descriptor), "/cards/orl_base.olb");
        EXPECT_EQ(utf8(orin.runList), "/cards/orl_runs.olr");
        EXPECT_EQ(utf8(orin.logData), "/cards/orl_0001.orl");
    }
    EXPECT_EQ(utf8(SetupTestCardFiles::inFolder(L"/cards", L"orinx").info), "/cards/kpd_info.kpi");
}

TEST(SetupTestKpdLogParts, ExistingCardFilesListedAlone)
{
    ulvo::testing::ScratchFolder folder;
    const SetupTestCardFiles files = SetupTestCardFiles::inFolder(ulvo::fromUtf8(folder.path().c_str()), L"");
    EXPECT_TRUE(files.existing().empty());
    folder.write("kpd_runs.kpr", "runs");
    EXPECT_EQ(utf8(files.existing()), utf8(files.runList) + "\n");
}

TEST(SetupTestKpdLogParts, KeptLogReplacesTheTargetAndNoTemporaryStays)
{
    ulvo::testing::ScratchFolder folder;
    folder.write("temp.log", "new log");
    folder.write("chosen.log", "old");
    const ulvo::String temp = ulvo::fromUtf8((folder / "temp.log").c_str());
    const ulvo::String chosen = ulvo::fromUtf8((folder / "chosen.log").c_str());
    ASSERT_TRUE(SetupTestKpdLog::keepLog(temp, chosen));
    EXPECT_FALSE(ulvo::fs::exists(temp));
    std::ifstream in(folder / "chosen.log");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new log");

    folder.write("temp.log", "again");
    EXPECT_FALSE(SetupTestKpdLog::keepLog(temp, ulvo::fromUtf8((folder / "missing/x.log").c_str())));
    EXPECT_FALSE(ulvo::fs::exists(temp));
}

// The temporary folder and the chosen one on two file systems: the move copies the log whole.
TEST(SetupTestKpdLogParts, KeptLogCrossesFileSystems)
{
    ulvo::testing::ScratchFolder folder;
    struct stat here
    {
    };
    struct stat shm
    {
    };
    if (::stat(folder.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system";
    const std::string temp = "/dev/shm/setuptest-" + std::to_string(::getpid()) + ".log";
    std::ofstream(temp) << std::string(100000, 'L');
    folder.write("chosen.log", "old");
    ASSERT_TRUE(SetupTestKpdLog::keepLog(ulvo::fromUtf8(temp.c_str()),
                                         ulvo::fromUtf8((folder / "chosen.log").c_str())));
    EXPECT_FALSE(ulvo::fs::exists(ulvo::fromUtf8(temp.c_str())));
    std::ifstream in(folder / "chosen.log");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(100000, 'L'));
}

// Processors that stand for a run: one that succeeds, one that waits to be aborted, one that
// throws.
class ScriptedProcessor : public ryn::KPDProcessor
{
public:
    enum class Script
    {
        Succeed,
        WaitForAbort,
        Throw
    };
    explicit ScriptedProcessor(Script script) : m_script(script) {}

    bool process(const ryn::logger::ProcessRequest&) override
    {
        report(L"Processing run 1", ulvo::logging::Level::Info);
        emitProgress(0.5);
        if (m_script == Script::Throw)
            throw std::runtime_error("broken run");
        while (m_script == Script::WaitForAbort && keepGoing())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        finished = true;
        return m_script == Script::Succeed;
    }

    std::atomic<bool> finished{false};

private:
    Script m_script;
};

// Watches the progress dialog: keeps its log text once `ready` holds, then closes it with Abort
// as the user would.
class ProgressWatcher : public TestModalHook
{
public:
    explicit ProgressWatcher(std::function<bool(const std::string& log)> ready) : m_ready(std::move(ready)) {}

    std::string title;
    std::string logText;
    bool closed = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        title = dialog->GetTitle().utf8_string();
        watch(ulvo::GuardedPtr<ulvo::gui::wx::ProgressDialog>(
            dynamic_cast<ulvo::gui::wx::ProgressDialog*>(dialog)));
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    void watch(ulvo::GuardedPtr<ulvo::gui::wx::ProgressDialog> dialog)
    {
        ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
            [this, dialog]
            {
                ulvo::gui::wx::ProgressDialog* shown = dialog.get();
                if (!shown || !shown->IsModal())
                    return;
                logText = shown->log()->GetValue().utf8_string();
                if (!m_ready(logText))
                {
                    wxMilliSleep(2);
                    watch(dialog);
                    return;
                }
                closed = true;
                keepPicture(*shown);
                shown->abort();
            }));
    }

    // With RYN_SCREENSHOT_DIR set, the dialog as it was when the watcher gave up on it.
    static void keepPicture(wxWindow& shown)
    {
        const char* folder = std::getenv("RYN_SCREENSHOT_DIR");
        if (!folder)
            return;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxBitmap bitmap;
        ulvo::gui::wx::captureWindow(&shown, bitmap);
        bitmap.ConvertToImage().SaveFile(wxString::FromUTF8(folder) + "/setuptest-progress.png",
                                         wxBITMAP_TYPE_PNG);
    }

    std::function<bool(const std::string&)> m_ready;
};

class SetupTestKpdProcessing : public ::testing::Test
{
protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "test"); }
    void TearDown() override
    {
        frame->Destroy();
        settle();
    }

    wxFrame* frame = nullptr;
    ryn::logger::ProcessRequest request;
};

TEST_F(SetupTestKpdProcessing, SuccessEndsTheProgressDialogItself)
{
    ScriptedProcessor processor(ScriptedProcessor::Script::Succeed);
    ProgressWatcher watcher([](const std::string&) { return false; });
    EXPECT_TRUE(SetupTestKpdLog::process(frame, processor, request));
    EXPECT_EQ(watcher.title, "Process Simulated Log");
    EXPECT_FALSE(watcher.closed);
}

TEST_F(SetupTestKpdProcessing, AbortStopsTheProcessorAtItsNextCheck)
{
    ScriptedProcessor processor(ScriptedProcessor::Script::WaitForAbort);
    ProgressWatcher watcher([](const std::string&) { return true; });
    EXPECT_FALSE(SetupTestKpdLog::process(frame, processor, request));
    EXPECT_TRUE(watcher.closed);
    EXPECT_TRUE(processor.finished);
}

TEST_F(SetupTestKpdProcessing, AnExceptionOnTheWorkerIsAFailureTheDialogShows)
{
    ScriptedProcessor processor(ScriptedProcessor::Script::Throw);
    // The dialog's log fills through the GUI thread's queue; the watcher waits for the last line.
    ProgressWatcher watcher([](const std::string& log)
                            { return log.find("Failed to process log data.") != std::string::npos; });
    EXPECT_FALSE(SetupTestKpdLog::process(frame, processor, request));
    EXPECT_TRUE(watcher.closed);
    EXPECT_NE(watcher.logText.find("Failed to process log data."), std::string::npos) << watcher.logText;
    EXPECT_NE(watcher.logText.find("Processing run 1"), std::string::npos) << watcher.logText;
}

} // namespace
