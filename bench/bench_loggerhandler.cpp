// "Download Log" through the logger handler for a 1 GiB log the link leaves at the download path:
// the user's whole wait from the command to the saved log (recognised, notes completed and
// written, saved by a move, the open left to the user), the save dialog answered at once. The
// reference is rename(2) of the same file on the same disk file system, in the same rounds;
// then the same from fresh processes.
#include "bench_frameservices.h"
#include "bench_freshprocesses.h"
#include "bench_pairedrounds.h"
#include "bench_tempfolder.h"
#include "bench_toolkit.h"

#include "browse_logfiledialog.h"
#include "handler_loggerhandler.h"
#include "logger_loggerfactory.h"
#include "settings_usersettings.h"
#include "setup_loggersetup.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_guiqueue.h"

#include <benchmark/benchmark.h>

#include <wx/frame.h>
#include <wx/modalhook.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace
{

using ryn::bench::BenchTimes;

constexpr std::uint32_t kChunk = 1u << 20;
constexpr int kChunks = 1024;

struct Files
{
    std::filesystem::path staged;
    std::filesystem::path saved;
    std::filesystem::path renamed;
};

// A storage document holding 1 GiB of run data, written once to the disk.
Files& files()
{
    static Files made = []
    {
        const std::filesystem::path folder = ryn::bench::makeDiskFolder("handlerbench");
        Files f{folder / "staged.bin", folder / "saved.ulvolog", folder / "renamed.ulvolog"};
        Brindle5::Session session;
        BL5_Item root = BL5_getRoot(session.handle());
        Brindle5::Item::appendItem(root, 33);
        BL5_Item run = Brindle5::Item::appendItem(root, 272);
        const std::vector<std::uint8_t> chunk(kChunk, 0x5A);
        for (int i = 0; i < kChunks; ++i)
            BL5_setValue(Brindle5::Item::appendItem(run, 13001), 13002, chunk.data(), kChunk);
        const std::u16string wide = Brindle5::toUtf16(ulvo::fromUtf8(f.staged.c_str()));
        BL5_Location location{};
        location.kind = BL5_LOCATION_SAVE_PATH;
        location.data = const_cast<char16_t*>(wide.c_str());
        if (session.save(location) != BL5_OK)
            throw std::runtime_error("the log was not written");
        ryn::bench::settleFile(f.staged);
        return f;
    }();
    return made;
}

void moveBack(const std::filesystem::path& from)
{
    if (std::rename(from.c_str(), files().staged.c_str()) != 0)
        throw std::runtime_error("the log did not move back");
}

// The link of a logger whose download has already arrived: it moves the log to the download path.
class ArrivedComms : public ryn::LoggerComms
{
public:
    explicit ArrivedComms(ulvo::RCPtr<const ryn::LoggerFactory> factory) : LoggerComms(33, std::move(factory))
    {
    }
    ~ArrivedComms() override { endWorker(); }
    std::unique_ptr<ryn::LoggerSetup> takeSetup() override { return nullptr; }
    bool downloadLog(const ulvo::String& destination, int, const RunNumbers&) override
    {
        m_destination = destination;
        return true;
    }

protected:
    void run() override
    {
        const bool moved = std::rename(files().staged.c_str(), ulvo::toUtf8(m_destination).c_str()) == 0;
        finishOperation(moved ? ryn::LoggerResult::Success : ryn::LoggerResult::Failed);
    }

private:
    ulvo::String m_destination;
};

class ArrivedFactory : public ryn::LoggerFactory
{
public:
    ArrivedFactory() : LoggerFactory(L"KPD", L"KPD", L"bench") {}
    std::unique_ptr<ryn::LoggerComms> createComms() const override
    {
        return std::make_unique<ArrivedComms>(ulvo::RCPtr<const ryn::LoggerFactory>(this));
    }
    ryn::LoggerIconName icon() const override { return {L"connect.png", true}; }
};

// Remembers the log the handler asked the frame to open.
class BenchFrame : public ryn::bench::QuietFrameServices
{
public:
    explicit BenchFrame(wxWindow* frame) { window = frame; }
    void openLogFileAsked(const ulvo::String& path) override { opened = path; }
    ulvo::String opened;
};

// The save dialog answered with the saved path at once; any other dialog is a failure.
class SaveAnswer : public wxModalDialogHook
{
public:
    SaveAnswer() { Register(); }
    ~SaveAnswer() override { Unregister(); }
    bool unexpected = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* browse = dynamic_cast<BrowseLogFileDialog*>(dialog))
        {
            browse->setPath(ulvo::fromUtf8(files().saved.c_str()));
            return int(BrowseLogFileDialog::kOk);
        }
        unexpected = true;
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

struct Handler
{
    Handler()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
        frame->Show();
        services = std::make_unique<BenchFrame>(frame);
        handler = std::make_unique<ryn::LoggerHandler>(*services);
        const ulvo::RCPtr<const ryn::LoggerFactory> logger(new ArrivedFactory);
        handler->setFactorySource([logger] { return ryn::LoggerFactoryList{logger}; });
        UserSettings& settings = UserSettings::instance();
        settings.eraseLogMode = EraseLogAlwaysKeep;
        settings.quickModeEnabled = false;
        settings.setLogFolder(ulvo::fromUtf8(files().saved.parent_path().c_str()));
    }
    wxFrame* frame = nullptr;
    std::unique_ptr<BenchFrame> services;
    std::unique_ptr<ryn::LoggerHandler> handler;
};

Handler& handler()
{
    static Handler made;
    return made;
}

void completedDownload()
{
    SaveAnswer answer;
    Handler& h = handler();
    h.services->opened.clear();
    h.handler->downloadLog();
    while (h.handler->busy())
    {
        wxTheApp->Yield(true);
        ulvo::gui::wx::GuiThreadQueue::runPosted();
    }
    if (answer.unexpected || h.services->opened != ulvo::fromUtf8(files().saved.c_str()))
        throw std::runtime_error("the download was not saved");
}

void renamed()
{
    if (std::rename(files().staged.c_str(), files().renamed.c_str()) != 0)
        throw std::runtime_error("the rename failed");
}

void completionRound(BenchTimes& ours, BenchTimes& reference, bool oursFirst)
{
    if (oursFirst)
    {
        ryn::bench::timeWork(completedDownload, ours);
        moveBack(files().saved);
        ryn::bench::timeWork(renamed, reference);
        moveBack(files().renamed);
    }
    else
    {
        ryn::bench::timeWork(renamed, reference);
        moveBack(files().renamed);
        ryn::bench::timeWork(completedDownload, ours);
        moveBack(files().saved);
    }
}

void BM_DownloadCompletion(benchmark::State& state)
{
    ryn::bench::runPairedRounds(state, completionRound);
}
BENCHMARK(BM_DownloadCompletion)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("TMPDIR"))
        ::setenv("TMPDIR", "/var/tmp", 1);
    // The settings and program folders stay in the benchmark's own folder.
    const std::filesystem::path home = ryn::bench::makeTempFolder("handlerbench-home");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "RYN_DATA_DIR"})
        ::setenv(name, home.c_str(), 1);
    ryn::bench::startBenchToolkit(argv[0]);
    // The log is written and the handler made before any timing.
    files();
    handler();
    if (ryn::bench::isFreshRound(argc, argv))
    {
        ryn::bench::printFreshPairedRound(completionRound);
        std::fflush(stdout);
        std::_Exit(0);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ryn::bench::printFreshReport("1 GiB download completion, handler / rename(2) (goal ratio <= 1.2)",
                                 ryn::bench::runFreshProcesses());
    std::fflush(stdout);
    std::_Exit(0);
}
