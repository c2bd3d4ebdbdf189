// The new-project template picker over 50 templates of 5 MB each, 25 in the shared and 25 in the
// user's templates folder. Its constructor (goal: within 2 times scanning the two folders alone)
// and the time from the constructor's start to the last thumbnail shown (goal: within 1.5 times
// parsing the 50 files with the XML archive alone), ours and the reference alternating in the
// same run. The templates lie on the disk (the private folder goes under /var/tmp unless TMPDIR
// says otherwise, and tmpfs is refused). Then the picker in a dialog from its creation to its first
// complete frame (goal: within 1.5 times) against the toolkit's own list dialog: the same dialog
// with a bare icon list and image list holding the same names and thumbnails, nothing of ours.
// The report ends with 5 fresh processes, median and worst of wall and CPU time and of the
// ratios. Needs DISPLAY (xvfb-run): the picker is a window.
#include "bench_freshprocesses.h"
#include "bench_tempfolder.h"

#include "project_templatepicker.h"
#include "settings_usersettings.h"

#include "ulvo_archivexml.h"
#include "ulvo_base64.h"
#include "ulvo_fs_scan.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_guiqueue.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/imagpng.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <time.h>
#include <vector>

namespace
{

namespace stdfs = std::filesystem;

constexpr int kTemplates = 50;
constexpr std::size_t kTemplateBytes = 5u * 1000 * 1000;
// The child processes use the sandbox the first process made.
constexpr const char* kFolderVariable = "RYN_BENCH_TEMPLATES_FOLDER";

// HOME and the XDG folders inside the benchmark's own folder, before anything reads them.
const stdfs::path& sandbox()
{
    static const stdfs::path root = []
    {
        if (const char* given = std::getenv(kFolderVariable))
            return stdfs::path(given);
        const stdfs::path made = ryn::bench::makeDiskFolder("ryn-bench-templates");
        setenv(kFolderVariable, made.c_str(), 1);
        return made;
    }();
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root / "shared").c_str(), 1);
    unsetenv("RYN_DATA_DIR");
    return root;
}

bool startGui()
{
    static const bool started = []
    {
        sandbox();
        setenv("GDK_BACKEND", "x11", 1);
        static int argc = 1;
        static char name[] = "bench_templatepicker";
        static char* argv[] = {name, nullptr};
        auto* app = new ulvo::gui::wx::App;
        wxApp::SetInstance(app);
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
            return false;
        app->resources().addTable(programImageResources());
        UserSettings::instance();
        return true;
    }();
    return started;
}

wxImage thumbnailImage()
{
    wxImage image(256, 160);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            image.SetRGB(x, y, (unsigned char)(x), (unsigned char)(y), (unsigned char)(x ^ y));
    return image;
}

std::string thumbnailText()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const wxImage image = thumbnailImage();
    wxMemoryOutputStream stream;
    image.SaveFile(stream, wxBITMAP_TYPE_PNG);
    std::vector<std::uint8_t> bytes(stream.GetLength());
    stream.CopyTo(bytes.data(), bytes.size());
    return ulvo::base64Encode(bytes.data(), bytes.size());
}

// A project document as the program saves one: notes, then work pages full of views, the last
// page current with its thumbnail.
void writeTemplate(const stdfs::path& path)
{
    ulvo::ArchiveXml archive(ulvo::fromUtf8(path.c_str()), 2);
    ulvo::Archive::LeaveChildGuard leaveProject(archive);
    archive.enterChild(L"project");
    {
        ulvo::Archive::LeaveChildGuard leaveData(archive);
        archive.enterChild(L"data");
        ulvo::String notes = L"A template for the endurance runs.";
        archive.childText(L"notes", notes);
    }
    ulvo::Archive::LeaveChildGuard leaveLayout(archive);
    archive.enterChild(L"layout");
    ulvo::Archive::LeaveChildGuard leaveTabs(archive);
    archive.enterChild(L"tabs");
    std::string thumbnail = thumbnailText();
    std::size_t written = thumbnail.size();
    for (int page = 0; written < kTemplateBytes; ++page)
    {
        ulvo::Archive::LeaveChildGuard leaveTab(archive);
        archive.enterChild(L"tab");
        for (int view = 0; view < 200 && written < kTemplateBytes; ++view)
        {
            ulvo::Archive::LeaveChildGuard leaveView(archive);
            archive.enterChild(L"view");
            ulvo::String kind = L"LogView";
            archive.namedValue(L"class", kind);
            int x = view * 10;
            archive.namedValue(L"x", x);
            for (int channel = 0; channel < 20; ++channel)
            {
                ulvo::String name = ulvo::String::Format(L"Channel %d of page %d", channel, page);
                archive.childText(L"channel", name);
            }
            written += 20 * 50 + 40;
        }
    }
    ulvo::Archive::LeaveChildGuard leaveTab(archive);
    archive.enterChild(L"tab");
    ulvo::String current = L"1";
    archive.namedValue(L"current_tab", current);
    ulvo::Archive::LeaveChildGuard leaveThumbnail(archive);
    archive.enterChild(L"thumbnail");
    archive.childText(L"data", thumbnail);
}

std::vector<ulvo::String> g_paths;

// Half the templates in each folder; made by the first process only.
void makeTemplates()
{
    const stdfs::path shared = sharedTemplatesFolder().utf8_string();
    const stdfs::path user = UserSettings::instance().templatesFolder().utf8_string();
    const bool made = std::getenv("RYN_BENCH_TEMPLATES_MADE") != nullptr;
    if (!made)
    {
        stdfs::create_directories(shared);
        stdfs::create_directories(user);
        writeTemplate(shared / "template00.rynt");
    }
    for (int i = 0; i < kTemplates; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "template%02d.rynt", i);
        const stdfs::path path = (i % 2 == 0 ? shared : user) / name;
        if (!made && i > 0)
            stdfs::copy_file(shared / "template00.rynt", path);
        g_paths.push_back(ulvo::fromUtf8(path.c_str()));
    }
    setenv("RYN_BENCH_TEMPLATES_MADE", "1", 1);
}

std::size_t scanTwoFolders()
{
    std::vector<ulvo::String> found;
    ulvo::fs::scanFolder(sharedTemplatesFolder(), L"*.rynt", found);
    ulvo::fs::scanFolder(UserSettings::instance().templatesFolder(), L"*.rynt", found);
    return found.size();
}

std::size_t parseTemplates()
{
    std::size_t read = 0;
    for (const ulvo::String& path : g_paths)
    {
        ulvo::ArchiveXml archive(path, 1);
        read += archive.enterChild(L"project");
        archive.leaveChild();
    }
    return read;
}

void pumpOnce()
{
    wxTheApp->Yield(true);
    ulvo::gui::wx::GuiThreadQueue::runPosted();
}

int shownThumbnails(TemplatePicker& picker)
{
    int shown = 0;
    for (long item = 0; item < picker.list()->GetItemCount(); ++item)
    {
        wxListItem info;
        info.SetId(item);
        info.SetMask(wxLIST_MASK_IMAGE);
        picker.list()->GetItem(info);
        // Image 0 is the generic picture every entry starts with.
        shown += info.GetImage() != 0;
    }
    return shown;
}

using Clock = std::chrono::steady_clock;

using ryn::bench::cpuMilliseconds;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct PickerTimes
{
    double constructorWall = 0;
    double constructorCpu = 0;
    double lastThumbnailWall = 0;
    double lastThumbnailCpu = 0;
};

// One picker in a frame of its own, until its last thumbnail shows; the frame and the reader are
// gone again afterwards, outside the times.
PickerTimes runPicker()
{
    PickerTimes times;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "templates", wxDefaultPosition, wxSize(600, 400));
    frame->Show();
    pumpOnce();
    const double cpuStart = cpuMilliseconds();
    const auto start = Clock::now();
    auto* picker = new TemplatePicker(frame);
    times.constructorWall = millisecondsSince(start);
    times.constructorCpu = cpuMilliseconds() - cpuStart;
    const ulvo::GuardedPtr<DefaultTabsReaderThread> reader(picker->reader());
    // Sleeping between looks, so that the process's CPU time is the picker's and the reader's.
    while (shownThumbnails(*picker) < kTemplates)
    {
        pumpOnce();
        wxMilliSleep(1);
    }
    times.lastThumbnailWall = millisecondsSince(start);
    times.lastThumbnailCpu = cpuMilliseconds() - cpuStart;
    frame->Destroy();
    while (reader.get())
        pumpOnce();
    pumpOnce();
    return times;
}

// A first frame is complete once the list's item window has painted after its first idle pass,
// where the toolkit's list lays out the items it was given (a paint before that draws none).
class FirstFrameWatch
{
public:
    explicit FirstFrameWatch(wxListCtrl* list)
    {
        for (wxWindow* items : list->GetChildren())
        {
            items->Bind(wxEVT_IDLE,
                        [this](wxIdleEvent& event)
                        {
                            m_laidOut = true;
                            event.Skip();
                        });
            items->Bind(wxEVT_PAINT,
                        [this](wxPaintEvent& event)
                        {
                            m_painted = m_laidOut;
                            event.Skip();
                        });
        }
    }

    // Pumps the toolkit until that paint is done; false after 10 s without it.
    bool wait() const
    {
        const auto start = Clock::now();
        while (!m_painted)
        {
            pumpOnce();
            wxTheApp->ProcessIdle();
            if (Clock::now() - start > std::chrono::seconds(10))
                return false;
        }
        return true;
    }

private:
    bool m_laidOut = false;
    bool m_painted = false;
};

wxDialog* newHostDialog()
{
    return new wxDialog(nullptr, wxID_ANY, "New Project", wxDefaultPosition, wxSize(600, 400),
                        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
}

void showFilled(wxDialog* dialog, wxWindow* content)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(content, 1, wxEXPAND);
    dialog->SetSizer(sizer);
    dialog->Layout();
    dialog->Show();
}

struct FrameTimes
{
    double wall = 0;
    double cpu = 0;
};

// The reference's thumbnails: each template's picture at 64 pixels wide on a 65-pixel square,
// made once, as a list would hold them after decoding.
const std::vector<wxBitmap>& referenceThumbnails()
{
    static const std::vector<wxBitmap> made = []
    {
        std::vector<wxBitmap> bitmaps;
        wxImage picture = thumbnailImage();
        picture.Rescale(64, 64 * picture.GetHeight() / picture.GetWidth(), wxIMAGE_QUALITY_HIGH);
        picture.Resize(wxSize(65, 65), wxPoint(0, (64 - picture.GetHeight()) / 2), 255, 255, 255);
        for (int i = 0; i <= kTemplates; ++i)
            bitmaps.emplace_back(picture);
        return bitmaps;
    }();
    return made;
}

// "Empty Project" and the 50 names in the picker's order.
std::vector<wxString> referenceNames()
{
    std::vector<wxString> names{"Empty Project"};
    for (const ulvo::String& path : g_paths)
        names.push_back(wxString(stdfs::path(path.utf8_string()).stem().string()));
    std::sort(names.begin() + 1, names.end());
    return names;
}

FrameTimes timedFirstFrame(bool ours)
{
    const std::vector<wxString> names = referenceNames();
    const std::vector<wxBitmap>& thumbnails = referenceThumbnails();
    pumpOnce();
    FrameTimes times;
    const double cpuStart = cpuMilliseconds();
    const auto start = Clock::now();
    wxDialog* dialog = newHostDialog();
    wxListCtrl* list = nullptr;
    ulvo::GuardedPtr<DefaultTabsReaderThread> reader;
    if (ours)
    {
        auto* picker = new TemplatePicker(dialog);
        reader = picker->reader();
        list = picker->list();
        showFilled(dialog, picker);
    }
    else
    {
        list = new wxListCtrl(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxLC_ICON | wxLC_AUTOARRANGE | wxLC_SINGLE_SEL);
        auto* images = new wxImageList(65, 65, true, int(thumbnails.size()));
        for (const wxBitmap& thumbnail : thumbnails)
            images->Add(thumbnail);
        list->AssignImageList(images, wxIMAGE_LIST_NORMAL);
        for (std::size_t i = 0; i < names.size(); ++i)
            list->InsertItem(long(i), names[i], int(i));
        list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        showFilled(dialog, list);
    }
    const FirstFrameWatch watch(list);
    if (!watch.wait())
    {
        std::fprintf(stderr, "the list never painted\n");
        std::abort();
    }
    times.wall = millisecondsSince(start);
    times.cpu = cpuMilliseconds() - cpuStart;
    dialog->Destroy();
    while (reader.get())
        pumpOnce();
    pumpOnce();
    return times;
}

void BM_PickerFirstFrame(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(timedFirstFrame(true).wall / 1e3);
}
BENCHMARK(BM_PickerFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_ListDialogFirstFrame(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(timedFirstFrame(false).wall / 1e3);
}
BENCHMARK(BM_ListDialogFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_PickerConstructor(benchmark::State& state)
{
    if (!startGui())
    {
        state.SkipWithError("no toolkit");
        return;
    }
    for (auto _ : state)
    {
        const PickerTimes times = runPicker();
        state.SetIterationTime(times.constructorWall / 1e3);
    }
}
BENCHMARK(BM_PickerConstructor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ScanTwoFolders(benchmark::State& state)
{
    for (auto _ : state)
        if (scanTwoFolders() != kTemplates)
            state.SkipWithError("templates missing");
}
BENCHMARK(BM_ScanTwoFolders)->Unit(benchmark::kMicrosecond);

void BM_PickerLastThumbnail(benchmark::State& state)
{
    if (!startGui())
    {
        state.SkipWithError("no toolkit");
        return;
    }
    for (auto _ : state)
    {
        const PickerTimes times = runPicker();
        state.SetIterationTime(times.lastThumbnailWall / 1e3);
    }
}
BENCHMARK(BM_PickerLastThumbnail)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ParseFiftyTemplates(benchmark::State& state)
{
    for (auto _ : state)
        if (parseTemplates() != kTemplates)
            state.SkipWithError("templates unreadable");
}
BENCHMARK(BM_ParseFiftyTemplates)->Unit(benchmark::kMillisecond)->Iterations(5);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printPair(const char* name, const std::vector<double>& ours, const std::vector<double>& reference,
               const char* unit)
{
    const std::string prefix = std::string(name) + "_";
    ryn::bench::printFreshFigure((prefix + "ours_" + unit).c_str(), median(ours));
    ryn::bench::printFreshFigure((prefix + "reference_" + unit).c_str(), median(reference));
    ryn::bench::printFreshFigure((prefix + "ratio_" + unit).c_str(), median(ours) / median(reference));
}

// The picker and the references alternately; the scan is repeated to be measurable.
void runFreshRound()
{
    constexpr int kRounds = 5;
    constexpr int kScans = 20;
    std::vector<double> ctorWall, ctorCpu, lastWall, lastCpu, scanWall, scanCpu, parseWall, parseCpu;
    for (int round = 0; round < kRounds; ++round)
        for (int which = 0; which < 2; ++which)
        {
            if ((which == 0) == (round % 2 == 0))
            {
                const PickerTimes times = runPicker();
                ctorWall.push_back(times.constructorWall);
                ctorCpu.push_back(times.constructorCpu);
                lastWall.push_back(times.lastThumbnailWall);
                lastCpu.push_back(times.lastThumbnailCpu);
                continue;
            }
            double cpuStart = cpuMilliseconds();
            auto start = Clock::now();
            for (int i = 0; i < kScans; ++i)
                benchmark::DoNotOptimize(scanTwoFolders());
            scanWall.push_back(millisecondsSince(start) / kScans);
            scanCpu.push_back((cpuMilliseconds() - cpuStart) / kScans);
            cpuStart = cpuMilliseconds();
            start = Clock::now();
            benchmark::DoNotOptimize(parseTemplates());
            parseWall.push_back(millisecondsSince(start));
            parseCpu.push_back(cpuMilliseconds() - cpuStart);
        }
    printPair("constructor", ctorWall, scanWall, "wall_ms");
    printPair("constructor", ctorCpu, scanCpu, "cpu_ms");
    printPair("last_thumbnail", lastWall, parseWall, "wall_ms");
    printPair("last_thumbnail", lastCpu, parseCpu, "cpu_ms");
    std::vector<double> frameWall[2], frameCpu[2];
    for (int round = 0; round < kRounds; ++round)
        for (int which = 0; which < 2; ++which)
        {
            const bool ours = (which == 0) == (round % 2 == 0);
            const FrameTimes times = timedFirstFrame(ours);
            frameWall[ours ? 0 : 1].push_back(times.wall);
            frameCpu[ours ? 0 : 1].push_back(times.cpu);
        }
    printPair("first_frame", frameWall[0], frameWall[1], "wall_ms");
    printPair("first_frame", frameCpu[0], frameCpu[1], "cpu_ms");
}

} // namespace

int main(int argc, char** argv)
{
    if (!startGui())
    {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    makeTemplates();
    if (ryn::bench::isFreshRound(argc, argv))
    {
        runFreshRound();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ryn::bench::printFreshReport("Template picker constructor / scanning both folders (goal <= 2); last "
                                 "thumbnail / parsing the 50 templates (goal <= 1.5); first frame of the "
                                 "picker in a dialog / the toolkit's list dialog (goal <= 1.5)",
                                 ryn::bench::runFreshProcesses());
    return 0;
}
