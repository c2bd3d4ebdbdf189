#pragma once
// Window fixtures for the docking tests: a main dock panel of either mode in a shown frame,
// whose policy records what it is asked to dock.
#include "../dock_test_support.h"

#include "dock_maindockpanel.h"

#include "shown_frame_fixture.h"

#include <wx/sizer.h>

namespace docktest
{

class TestMainDockPanel : public MainDockPanel
{
public:
    struct DockCall
    {
        IDragDockSource* source;
        DockComponent* target;
        DockPosition position;
    };

    TestMainDockPanel(wxWindow* parent, int mode) : MainDockPanel(parent, mode)
    {
        layoutChanged().connect([this] { ++layoutChanges; });
    }
    wxWindow* clientWindow() override { return this; }
    bool dock(IDragDockSource* source, DockComponent* target, DockPosition position) override
    {
        docked.push_back({source, target, position});
        return true;
    }

    std::vector<DockCall> docked;
    int layoutChanges = 0;
};

class DockWindowFixture : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        registerTestPane();
        main = makeMainPanel(MainDockPanel::Docking);
    }

    TestMainDockPanel* makeMainPanel(int mode)
    {
        auto* panel = new TestMainDockPanel(frame, mode);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        // Replaces, and deletes, the sizer of an earlier panel.
        frame->SetSizer(sizer);
        frame->Layout();
        return panel;
    }

    TestMainDockPanel* main = nullptr;
};

} // namespace docktest
