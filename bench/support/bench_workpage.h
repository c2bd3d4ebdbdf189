#pragma once
// What the benchmarks of a work page of views share: their private folder on a disk file system,
// the bitmap view's picture, the main frame's services, the frame of one work
// page, a stopwatch of wall and CPU time, letting the toolkit settle, the median and worst of the
// steps and the page's picture.
#include "bench_frameservices.h"
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_tempfolder.h"
#include "bench_toolkit.h"

#include "dock_dockingpanel.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_workpage.h"

#include "ulvo_gui_wx_windowcapture.h"
#include "ulvo_guiqueue.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace ryn::bench
{

// A private folder under /var/tmp unless TMPDIR says otherwise, never on tmpfs, that also holds
// whatever the program would keep in its home.
inline std::filesystem::path makePageFolder(const char* prefix)
{
    const std::filesystem::path folder = makeDiskFolder(prefix);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    return folder;
}

// A picture for the bitmap view: bands of colour with a diagonal.
inline void writeBandedPicture(const std::filesystem::path& file)
{
    wxImage image(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
        {
            const bool line = std::abs(x * 200 - y * 320) < 600;
            image.SetRGB(x, y, line ? 255 : static_cast<unsigned char>(x * 255 / 319),
                         line ? 255 : static_cast<unsigned char>(y * 255 / 199), line ? 255 : 160);
        }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!image.SaveFile(file.string(), wxBITMAP_TYPE_PNG))
        std::abort();
}

struct Spent
{
    double wallMs = 0;
    double cpuMs = 0;
    // Of a cursor move: until the cursor data reached the project.
    double dataMs = 0;
    // Paint events of the views the step repainted.
    long paints = 0;
};

class Stopwatch
{
public:
    Spent spent() const
    {
        return {std::chrono::duration<double, std::milli>(Clock::now() - m_start).count(),
                cpuMilliseconds() - m_cpu};
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start = Clock::now();
    double m_cpu = cpuMilliseconds();
};

// What the project and the views ask of the main frame.
class BenchFrameServices : public QuietFrameServices
{
public:
    BenchFrameServices() : m_scope(this) {}

    wxWindow* currentWorkPageWindow() override
    {
        MainDocumentPanel* panel = MainDocumentPanel::instance();
        return panel != nullptr ? panel->currentWorkPage() : nullptr;
    }

private:
    ScopedMainFrameServices m_scope;
};

// Lets the toolkit and the posted work run for a while, so that a layout takes effect.
inline void settleToolkit()
{
    for (int i = 0; i < 30; ++i)
    {
        wxTheApp->Yield(true);
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        wxMilliSleep(2);
    }
}

struct WorkPageFrame
{
    wxFrame* frame = nullptr;
    MainDockPanelDocking* area = nullptr;
    MainDocumentPanel* document = nullptr;
    WorkPage* page = nullptr;
};

// A shown frame of one work page, sized so that the page itself gets `page`, the tab bar on top;
// the caller lays it out again.
inline WorkPageFrame openWorkPageFrame(const wxSize& page)
{
    WorkPageFrame made;
    made.frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), page);
    made.frame->Show();
    made.area = new MainDockPanelDocking(made.frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(made.area, 1, wxEXPAND);
    made.frame->SetSizer(sizer);
    made.frame->Layout();
    made.document = new MainDocumentPanel(made.area, made.area);
    made.document->ensureTab();
    made.area->layout();
    made.page = made.document->currentWorkPage();
    made.page->setStretchMode(false);
    settleToolkit();
    const wxSize extra = made.frame->GetClientSize() - made.page->clientWindow()->GetClientSize();
    made.frame->SetClientSize(page + extra);
    return made;
}

inline void saveWindowShot(wxWindow* window, const char* path)
{
    wxBitmap bitmap;
    ulvo::gui::wx::captureWindow(window, bitmap);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    bitmap.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG);
    std::fprintf(stderr, "page %d x %d saved to %s\n", bitmap.GetWidth(), bitmap.GetHeight(), path);
}

} // namespace ryn::bench
