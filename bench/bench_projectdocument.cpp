// The project document of 20 logs: the project writing itself with its log list and a fresh
// project reading it back without loading the logs (the load-logs flag off), against the XML
// archive writing the same elements and values and parsing them, in the same run; once as a file
// (what saving and opening a project do) and once in memory. Then the longest stall of the GUI
// thread, seen by a 10 ms timer, while 20 logs of 100 MB load into one project. The logs are
// written by the tests' WNLOG writer into a private temporary folder. Needs DISPLAY (xvfb-run):
// the project lives on the GUI thread. Each iteration of every row makes and drops a fresh project
// outside its timing, so the project rows and their references start from the same cache.
#include "bench_paths.h"
#include "bench_tempfolder.h"

#include "project_appproject.h"
#include "settings_usersettings.h"

#include "log_file.h"
#include "log_logfilemodel.h"

#include "ulvo_archivevalues.h"
#include "ulvo_archivexml.h"
#include "ulvo_gui_app.h"
#include "ulvo_guiqueue.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr int kLogs = 20;
// 12 bytes a record: 100 MB with the header.
constexpr long long kBigRecords = 100ll * 1000 * 1000 / 12;

void startGui()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    static int argc = 1;
    static char name[] = "bench_projectdocument";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new ulvo::gui::wx::App);
    wxEntryStart(argc, argv);
    wxTheApp->CallOnInit();
    // The program has its user settings before its first project, and a project's palette takes
    // the theme's colours from them: without this the first rows would write no colours.
    UserSettings::instance();
}

const std::filesystem::path& folder()
{
    static const std::filesystem::path made = ryn::bench::makeTempFolder("ryn-bench-project");
    return made;
}

// One log written by the tests' writer, copied to `count` files of their own.
std::vector<std::string> writeLogs(const std::string& stem, long long records, int count)
{
    const std::string script = benchBesideProgram(RYN_FIXTURES_DIR) + "/make_wnlog.py";
    const std::string first = (folder() / (stem + "0.wnlog")).string();
    const std::string command =
        "python3 -c \"import sys, struct; sys.path.insert(0, '" +
        std::filesystem::path(script).parent_path().string() +
        "'); import make_wnlog as w; pack = struct.Struct('<IIf').pack; f = open('" + first +
        "', 'wb'); f.write(w.header('<', ['TimeHigh []', 'TimeLow []', 'Index []']));\n"
        "n = " +
        std::to_string(records) +
        "\nfor s in range(0, n, 1000000):\n"
        "    f.write(b''.join(pack((i * 1000) >> 32, (i * 1000) & 0xFFFFFFFF, float(i)) for i in range(s, "
        "min(n, s + 1000000))))\n"
        "f.close()\"";
    if (std::system(command.c_str()) != 0)
        return {};
    std::vector<std::string> paths{first};
    for (int i = 1; i < count; ++i)
    {
        paths.push_back((folder() / (stem + std::to_string(i) + ".wnlog")).string());
        std::filesystem::copy_file(first, paths.back());
    }
    return paths;
}

void pumpOnce()
{
    wxTheApp->Yield(true);
    ulvo::gui::wx::GuiThreadQueue::runPosted();
}

void pumpUntil(const std::function<bool()>& done)
{
    while (!done())
        pumpOnce();
}

bool allLoaded(AppProject& project, std::size_t count)
{
    if (project.logFileCount() < count)
        return false;
    for (unsigned i = 0; i < project.logFileCount(); ++i)
        if (!project.logFileAt(i)->isLoaded())
            return false;
    return true;
}

// The project of the 20 small logs, loaded once, and its document's text.
struct Document
{
    std::unique_ptr<AppProject> project;
    ulvo::String text;
};

Document g_document;

void writeData(AppProject& project, ulvo::ArchiveXml& archive)
{
    ulvo::ArchiveContextScope context(archive, &project);
    archive.enterChild(L"data");
    project.serialize(archive, true);
    archive.leaveChild();
    project.clearSavedImages();
}

void writeDocument(AppProject& project, ulvo::String& text)
{
    ulvo::ArchiveXml archive(ulvo::Archive::kSaving);
    writeData(project, archive);
    archive.toString(text, false);
}

void readData(AppProject& project, ulvo::ArchiveXml& archive)
{
    ulvo::ArchiveContextScope context(archive, &project);
    archive.enterChild(L"data");
    project.serialize(archive, false);
    archive.leaveChild();
    project.clearSavedImages();
}

bool readBack(const AppProject& reader, const AppProject& writer)
{
    return reader.projectFolder() == writer.projectFolder() &&
           reader.logsFolderSetting() == writer.logsFolderSetting();
}

Document& document()
{
    Document& made = g_document;
    if (made.project)
        return made;
    startGui();
    const std::vector<std::string> logs = writeLogs("run", 2000, kLogs);
    // Without its logs the project would never settle: the rows report it instead.
    if (logs.size() != std::size_t(kLogs))
        return made;
    made.project = std::make_unique<AppProject>();
    made.project->setLogsFolder(ulvo::fromUtf8(folder().c_str()));
    for (const std::string& log : logs)
        made.project->openLogFile(ulvo::fromUtf8(log.c_str()));
    pumpUntil([] { return allLoaded(*made.project, kLogs) && made.project->getLayers().getLayer(0); });
    // The loads report before their layer and view updates arrive: measure the settled document.
    writeDocument(*made.project, made.text);
    for (ulvo::String previous; previous != made.text;)
    {
        previous = made.text;
        for (int i = 0; i < 10; ++i)
            pumpOnce();
        writeDocument(*made.project, made.text);
    }
    return made;
}

// The fresh project each project iteration reads into, made and dropped outside the timing. The
// references go through the same steps, so both sides start their timed work from the same cache.
class UntimedReader
{
public:
    explicit UntimedReader(benchmark::State& state) : m_state(state)
    {
        m_state.PauseTiming();
        project = std::make_unique<AppProject>();
        m_state.ResumeTiming();
    }
    ~UntimedReader()
    {
        m_state.PauseTiming();
        project.reset();
        m_state.ResumeTiming();
    }
    UntimedReader(const UntimedReader&) = delete;
    UntimedReader& operator=(const UntimedReader&) = delete;
    std::unique_ptr<AppProject> project;

private:
    benchmark::State& m_state;
};

void BM_ProjectFileWriteAndRead(benchmark::State& state)
{
    Document& doc = document();
    if (!doc.project)
    {
        state.SkipWithError("no logs");
        return;
    }
    const ulvo::String path = ulvo::fromUtf8((folder() / "project.rynp").c_str());
    for (auto _ : state)
    {
        state.PauseTiming();
        auto reader = std::make_unique<AppProject>();
        state.ResumeTiming();
        {
            ulvo::ArchiveXml file(path, ulvo::Archive::kSaving);
            writeData(*doc.project, file);
            file.commit();
        }
        ulvo::ArchiveXml file(path, ulvo::Archive::kLoading);
        readData(*reader, file);
        state.PauseTiming();
        if (!readBack(*reader, *doc.project))
            state.SkipWithError("the document did not read back");
        reader.reset();
        state.ResumeTiming();
    }
}

// The same elements and values written through the XML archive into a file and parsed again.
void BM_ArchiveXmlFileWriteAndParseOfTheSameText(benchmark::State& state)
{
    Document& doc = document();
    if (!doc.project)
    {
        state.SkipWithError("no logs");
        return;
    }
    const ulvo::String path = ulvo::fromUtf8((folder() / "archive.rynp").c_str());
    ulvo::ArchiveXml parsed(ulvo::Archive::kLoading);
    parsed.fromString(doc.text);
    parsed.enterChild(L"data");
    const ulvo::RCPtr<ulvo::ArchiveMemento> content = parsed.createMemento();
    for (auto _ : state)
    {
        UntimedReader reader(state);
        {
            ulvo::ArchiveXml writer(path, ulvo::Archive::kSaving);
            writer.enterChild(L"data");
            content->replayInto(writer);
            writer.leaveChild();
            writer.commit();
        }
        ulvo::ArchiveXml file(path, ulvo::Archive::kLoading);
        benchmark::DoNotOptimize(file.hasChild(L"data"));
    }
}

void BM_ProjectDocumentWriteAndRead(benchmark::State& state)
{
    Document& doc = document();
    if (!doc.project)
    {
        state.SkipWithError("no logs");
        return;
    }
    if (doc.project->logFileCount() != kLogs)
    {
        state.SkipWithError("logs did not open");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        auto reader = std::make_unique<AppProject>();
        state.ResumeTiming();
        ulvo::String text;
        writeDocument(*doc.project, text);
        ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
        archive.fromString(text);
        readData(*reader, archive);
        state.PauseTiming();
        if (!readBack(*reader, *doc.project))
            state.SkipWithError("the document did not read back");
        reader.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(doc.text.utf8_string().size());
}

// The same elements and values written through the XML archive, as text, and parsed again.
void BM_ArchiveXmlWriteAndParseOfTheSameText(benchmark::State& state)
{
    Document& doc = document();
    if (!doc.project)
    {
        state.SkipWithError("no logs");
        return;
    }
    ulvo::ArchiveXml parsed(ulvo::Archive::kLoading);
    parsed.fromString(doc.text);
    parsed.enterChild(L"data");
    const ulvo::RCPtr<ulvo::ArchiveMemento> content = parsed.createMemento();
    for (auto _ : state)
    {
        UntimedReader reader(state);
        ulvo::ArchiveXml writer(ulvo::Archive::kSaving);
        writer.enterChild(L"data");
        content->replayInto(writer);
        writer.leaveChild();
        ulvo::String text;
        writer.toString(text, false);
        ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
        archive.fromString(text);
        benchmark::DoNotOptimize(archive.hasChild(L"data"));
    }
}

// The gaps between the ticks of a 10 ms timer on the GUI thread.
class StallProbe : public wxTimer
{
public:
    void Notify() override { tick(); }
    // Also when the work ends: a stall up to its end counts, even with no tick after it.
    void tick()
    {
        const auto now = std::chrono::steady_clock::now();
        if (m_last)
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - *m_last).count());
        m_last = now;
    }
    double longest = 0;

private:
    std::optional<std::chrono::steady_clock::time_point> m_last;
};

void BM_LongestGuiStallWhile20LogsOf100MBLoad(benchmark::State& state)
{
    startGui();
    static const std::vector<std::string> logs = writeLogs("big", kBigRecords, kLogs);
    if (logs.size() != std::size_t(kLogs))
    {
        state.SkipWithError("no logs");
        return;
    }
    for (auto _ : state)
    {
        AppProject project;
        StallProbe probe;
        probe.Start(10);
        // Let the probe tick once before the files are opened.
        pumpUntil([&] { return probe.longest > 0; });
        probe.longest = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& log : logs)
            project.openLogFile(ulvo::fromUtf8(log.c_str()));
        pumpUntil([&] { return allLoaded(project, kLogs); });
        probe.tick();
        probe.Stop();
        state.SetIterationTime(probe.longest / 1000.0);
        state.counters["load_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.counters["log_mb"] = double(std::filesystem::file_size(logs.front())) / 1e6;
    }
}

BENCHMARK(BM_ProjectFileWriteAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveXmlFileWriteAndParseOfTheSameText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectDocumentWriteAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveXmlWriteAndParseOfTheSameText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongestGuiStallWhile20LogsOf100MBLoad)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

// The project goes before the program's services and the toolkit do.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_document.project.reset();
    if (wxTheApp != nullptr)
        wxEntryCleanup();
    return 0;
}
