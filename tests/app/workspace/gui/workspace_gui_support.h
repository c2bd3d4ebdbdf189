#pragma once
// Window fixtures for the workspace tests: a registered view with a text and an integer property,
// a shared view, a main frame as the workspace sees it, and a shown frame holding a docking area
// with the document panel.
#include "../../dock/gui/dock_gui_support.h"

#include "workspace_apppanel.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_singleton.h"
#include "workspace_windowtypes.h"
#include "workspace_workpage.h"

#include "dock_dockedwindow.h"
#include "dock_dockingpanel.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"

#include "ulvo_archivevalues.h"
#include "ulvo_archivexml.h"
#include "ulvo_boundproperty.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_storageerror.h"

#include <wx/sizer.h>

#include <cstring>
#include <memory>
#include <string>

namespace wstest
{

// Reading the text "throw" fails, as a view with a damaged layout does.
class TestView : public AppPanel
{
public:
    explicit TestView(wxWindow* parent, const ulvo::String& text = {}, int number = 0)
        : AppPanel(parent), text(text), number(number)
    {
        ++alive;
    }
    ~TestView() override { --alive; }

    void defineProperties(ulvo::PropertyModel& model) override
    {
        AppPanel::defineProperties(model);
        ulvo::PropertyCategory* data = model.category(L"data", L"Data");
        model.add(ulvo::makeFieldProperty(ulvo::makePropertyDescription(L"text", L"Text"), &text,
                                          ulvo::StringPropertyPolicy()),
                  data);
        model.add(ulvo::makeFieldProperty(ulvo::makePropertyDescription(L"number", L"Number"), &number,
                                          ulvo::SignedIntPolicy()),
                  data);
    }
    void serialize(ulvo::Archive& archive) override
    {
        serializeCommon(archive);
        if (archive.isLoading() && text == L"throw")
            throw ulvo::ArchiveException(L"broken view");
    }

    ulvo::String text;
    int number;
    static inline int alive = 0;
};

class SharedView : public AppPanel, public AppPanelSingletonMixin<SharedView>
{
public:
    explicit SharedView(wxWindow* parent) : AppPanel(parent) {}
    void serialize(ulvo::Archive& archive) override { serializeCommon(archive); }
};

inline void registerTestViews()
{
    registerDockComponentTypes();
    registerWorkspaceWindowTypes();
    registerWindowType<TestView>(L"TestView");
    registerWindowType(typeid(SharedView), L"SharedView", &SharedView::singletonCreator);
}

// What the workspace asks of the main frame, counted.
class FakeFrame : public AppMainFrameServices
{
public:
    FakeFrame() : m_scope(this) {}

    wxWindow* frameWindow() override { return nullptr; }
    wxWindow* currentWorkPageWindow() override
    {
        MainDocumentPanel* panel = MainDocumentPanel::instance();
        return panel != nullptr ? panel->currentWorkPage() : nullptr;
    }
    void setModified(bool modified) override
    {
        if (modified && suppressed == 0)
            ++modifications;
    }
    void forceModified() override { ++modifications; }
    void postLogHintUpdate() override {}
    void updateLogCommands() override {}
    void updateToggles() override {}
    void setStatusText(const ulvo::String& text) override { status = text; }
    int windowProcDepth() override { return 0; }
    void loadDroppedLogFile(const ulvo::String&) override {}
    void loadLoggerSetupF(const ulvo::String&) override {}
    void openSetupDescriptor(const ulvo::String&) override {}
    void loadProjectFile(const ulvo::String&, bool, bool) override {}
    bool openZorAzainitionFile(const ulvo::String&) override { return false; }
    AppProject* currentProject() override { return project; }
    int suppressModified(bool on) override
    {
        if (on)
            return ++suppressed;
        if (suppressed > 0)
            --suppressed;
        return suppressed;
    }

    AppProject* project = nullptr;
    int modifications = 0;
    int suppressed = 0;
    ulvo::String status;

private:
    ScopedMainFrameServices m_scope;
};

// A shown frame with a docking area; the document panel is made on request.
class WorkspaceFixture : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        frame->SetSize(wxSize(1000, 800));
        registerTestViews();
        area = new MainDockPanelDocking(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(area, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        services.project = &project;
    }
    void TearDown() override
    {
        ShownFrameFixture::TearDown();
        setDockViewArchiver(nullptr);
        // As the main frame does before a project goes: no loader outlives it.
        project.logFileModel().stopThreads();
    }

    MainDocumentPanel* makeDocumentPanel()
    {
        document = new MainDocumentPanel(area, area);
        document->ensureTab();
        area->layout();
        frame->Layout();
        settle();
        return document;
    }

    // Saves with the project and the area on the context, as a project save does.
    template<class Save>
    ulvo::String saved(Save save)
    {
        ulvo::ArchiveXml out(ulvo::Archive::kSaving);
        out.setIndentedOutput(true);
        ulvo::ArchiveContextScope window(out, static_cast<wxWindow*>(area));
        ulvo::ArchiveContextScope bound(out, &project);
        {
            ulvo::Archive::LeaveChildGuard leave(out);
            out.enterChild(L"layout");
            save(out);
        }
        ulvo::String text;
        out.toString(text, true);
        return text;
    }
    template<class Load>
    void load(const ulvo::String& text, wxWindow* parent, Load loadIt)
    {
        ulvo::ArchiveXml in(ulvo::Archive::kLoading);
        in.fromString(text);
        ulvo::ArchiveContextScope window(in, parent);
        ulvo::ArchiveContextScope bound(in, &project);
        ulvo::Archive::LeaveChildGuard leave(in);
        if (in.enterChild(L"layout"))
            loadIt(in);
    }

    // Three groups; ten pages of five views each, the views numbered by page and place; one
    // view directly on a tab.
    static void buildWorkspace(MainDocumentPanel& panel)
    {
        ulvo::gui::wx::TabControl* tabs = panel.tabControl();
        const ulvo::Uuid first = tabs->createGroup(L"First");
        const ulvo::Uuid second = tabs->createGroup(L"Second");
        WorkPage* initial = panel.currentWorkPage();
        for (int p = 0; p < 10; ++p)
        {
            WorkPage* page = panel.createWorkPageTab(L"Page " + ulvo::String::number(p), {}, p == 3, false);
            // Fixed places: a page laid out while hidden would otherwise stretch them.
            page->setStretchMode(false);
            for (int v = 0; v < 5; ++v)
            {
                auto* view = new wstest::TestView(page->clientWindow(), L"view", p * 10 + v);
                auto* pane = new DockedWindow(view, ulvo::String::Format(L"v%d.%d", p, v));
                page->add(pane, DockPositionInside);
                pane->setRect(v * 120, 0, 110, 80, 3);
            }
            page->finishLayout();
            if (p >= 6)
                tabs->moveToGroup(page, p >= 8 ? second : first);
        }
        panel.closeTab(initial);
        panel.addPanelTab(new wstest::TestView(&panel, L"direct", 99), L"Direct", {}, false);
        panel.selectPage(panel.pageAt(3));
        settle();
    }

    // Without the picture of the current page, which depends on the display.
    static std::string withoutThumbnail(const ulvo::String& text)
    {
        std::string all = text.utf8_string();
        for (std::size_t at = all.find("<thumbnail>"); at != std::string::npos;
             at = all.find("<thumbnail>", at + 1))
        {
            const std::size_t end = all.find("</thumbnail>", at);
            if (end == std::string::npos)
                break;
            all.replace(at, end + std::strlen("</thumbnail>") - at, "<thumbnail/>");
        }
        return all;
    }

    docktest::ProgramApp programApp;
    AppProject project;
    FakeFrame services;
    MainDockPanelDocking* area = nullptr;
    MainDocumentPanel* document = nullptr;
};

} // namespace wstest
