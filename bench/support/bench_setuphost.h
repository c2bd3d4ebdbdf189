#pragma once
// What the setup editor's benchmarks share: a host without main window, logs or loggers; pages
// that only draw their name, for every page the editor would show; a page's refresh and paint.
#include "bench_freshprocesses.h"
#include "bench_toolkit.h"

#include "setup_editorhost.h"
#include "setup_page.h"
#include "setup_pagetree.h"

#include <wx/stattext.h>

namespace ryn::bench
{

class NoSetupHost : public ryn::SetupEditorHost
{
public:
    bool addRecentSetup(const ulvo::String&) override { return true; }
    bool programSetup(const ulvo::String&, const ulvo::String&) override { return false; }
    void makeBaseSetupFromLogger(BaseSetupCompletion) override {}
    bool isPathFreeOfLogs(const ulvo::String&) override { return true; }
    bool closeLogAtPath(const ulvo::String&) override { return true; }
    bool reopenLogAtPath(const ulvo::String&) override { return true; }
};

class NamePage : public ryn::SetupPage
{
public:
    explicit NamePage(ryn::SetupEditor* editor) : SetupPage(editor)
    {
        new wxStaticText(this, wxID_ANY, "page");
    }
    void updateFromSetup() override {}
};

// The page brought up to date with the setup, until it has painted.
inline Elapsed refreshAndPaint(ryn::SetupPage* page)
{
    return timed(
        [&]
        {
            page->updateFromSetup();
            paintNow(page);
        });
}

inline Elapsed repaint(wxWindow* window)
{
    return timed([&] { paintNow(window); });
}

inline void registerNamePages()
{
    for (int kind = 0; kind <= static_cast<int>(ryn::SetupPageKind::PX10GaugeChannels); ++kind)
        ryn::registerSetupPage(ryn::SetupPageKind(kind),
                               [](ryn::SetupEditor* editor, const ryn::SetupPageArgs&)
                               { return new NamePage(editor); });
}

} // namespace ryn::bench
