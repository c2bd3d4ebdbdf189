#pragma once
// Window fixtures for the docking tests: a main dock panel of either mode in a shown frame,
// whose policy records what it is asked to dock.
#include "../dock_test_support.h"

#include "dock_drag.h"
#include "dock_maindockpanel.h"
#include "dock_windowtarget.h"

#include "app_beside_suite.h"
#include "shown_frame_fixture.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_programresources.h"

#include "ulvo_archive.h"
#include "ulvo_variant.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include <memory>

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
        // What the source dragged, read while it lived.
        DockComponentList components;
    };

    TestMainDockPanel(wxWindow* parent, int mode) : MainDockPanel(parent, mode)
    {
        layoutChanged().connect([this] { ++layoutChanges; });
    }
    wxWindow* clientWindow() override { return this; }
    bool dock(IDragDockSource* source, DockComponent* target, DockPosition position) override
    {
        DockCall call{source, target, position, {}};
        if (source)
            source->draggedComponents(this, 0, call.components);
        docked.push_back(call);
        return true;
    }

    std::vector<DockCall> docked;
    int layoutChanges = 0;
};

// A view that archives a text and an integer.
class TestView : public wxPanel
{
public:
    explicit TestView(wxWindow* parent, const ulvo::String& text = {}, int number = 0)
        : wxPanel(parent), text(text), number(number)
    {
    }
    void serialize(ulvo::Archive& archive)
    {
        archive.namedValue(L"text", text);
        archive.namedValue(L"number", number);
    }

    ulvo::String text;
    int number;
};

// The innermost window the archive's context holds, as a loaded view's parent.
inline wxWindow* contextWindow(const ulvo::Archive& archive)
{
    const auto& context = archive.context();
    for (auto entry = context.rbegin(); entry != context.rend(); ++entry)
    {
        if (entry->kind() == ulvo::Variant::Kind::Handle)
            return static_cast<wxWindow*>(entry->toPointer());
    }
    return nullptr;
}

// Views travel as "window" elements of class "TestView"; any other class yields no view.
inline void archiveTestViews(ulvo::Archive& archive, wxWindow*& window)
{
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"window"))
        return;
    if (!archive.isLoading())
    {
        ulvo::String name = L"TestView";
        archive.namedValue(L"class", name);
        if (auto* view = dynamic_cast<TestView*>(window))
            view->serialize(archive);
        return;
    }
    ulvo::String name;
    archive.namedValue(L"class", name);
    if (name != L"TestView")
        return;
    auto* view = new TestView(contextWindow(archive));
    view->serialize(archive);
    window = view;
}

// The program's application object beside the suite's, for code that reads the program's
// pictures (dock sites) while a test runs.
class ProgramApp
{
public:
    ProgramApp() { m_app->resources().addTable(programImageResources()); }

private:
    AppBesideSuite<ulvo::gui::wx::App> m_app;
};

class DockWindowFixture : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        registerTestPane();
        setDockViewArchiver(&archiveTestViews);
        main = makeMainPanel(MainDockPanel::Docking);
    }
    void TearDown() override
    {
        ShownFrameFixture::TearDown();
        setDockViewArchiver(nullptr);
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

    // Panes read the program's pictures for their caption buttons.
    ProgramApp programApp;
    TestMainDockPanel* main = nullptr;
};

} // namespace docktest
