#pragma once
// A shown setup editor over a new KVT setup of a given logger type with the fixed input and
// maths pages registered, sandboxed user settings, and the helpers the page tests share: the
// page of a tree node, cell texts, editors opened on cells, keys sent to a grid.
#include "kvt_fixedinputspage.h"
#include "kvt_inputmathspages.h"
#include "setup_editor.h"
#include "setup_editorhost.h"
#include "setup_page.h"
#include "setup_pagetree.h"
#include "setup_textclipboard.h"
#include "vmf_loggersetupkvt.h"

#include "settings_usersettings.h"

#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "test_sandbox.h"

#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_programresources.h"

#include <wx/imagpng.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace ryn::testing
{

struct QuietHost : SetupEditorHost
{
    bool addRecentSetup(const ulvo::String&) override { return true; }
    bool programSetup(const ulvo::String&, const ulvo::String&) override { return false; }
    void makeBaseSetupFromLogger(BaseSetupCompletion) override {}
    bool isPathFreeOfLogs(const ulvo::String&) override { return true; }
    bool closeLogAtPath(const ulvo::String&) override { return true; }
    bool reopenLogAtPath(const ulvo::String&) override { return true; }
};

class MemoryClipboard : public TextClipboard
{
public:
    bool setText(const ulvo::String& text) override
    {
        held = text;
        return true;
    }
    std::optional<ulvo::String> text() override { return held; }

    std::optional<ulvo::String> held;
};

class InputPageTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        app.app().resources().addTable(programImageResources());
        UserSettings::instance().placeFiles();
        registerInputAndMathsPages();
        ShownFrameFixture::SetUp();
    }
    void TearDown() override
    {
        if (editor)
            editor->Destroy();
        runPosted();
        clearSetupPages();
        ShownFrameFixture::TearDown();
    }

    SetupEditor& open(std::uint16_t loggerType)
    {
        auto made = std::make_unique<LoggerSetupKvt>();
        made->newSetup(loggerType);
        editor = new SetupEditor(frame, &host);
        editor->setSetup(std::move(made));
        editor->SetSize(1000, 700);
        editor->Show();
        settle();
        return *editor;
    }
    LoggerSetupKvt& setup() { return *editor->kvtSetup(); }

    // The page of the tree node with the title, shown in the page area.
    template<class Page>
    Page& show(const char* title)
    {
        SetupTreeNode* node = find(editor->treeModel().root(), ulvo::String(title));
        EXPECT_NE(node, nullptr) << title;
        auto* page = dynamic_cast<Page*>(node ? editor->showNodePage(node) : nullptr);
        EXPECT_NE(page, nullptr) << title;
        settle();
        return *page;
    }

    static ulvo::String cell(ulvo::Model& model, int row, int column)
    {
        return model.text(model.index(row, column, ulvo::ModelIndex::invalid), ulvo::RoleText);
    }
    static std::string headers(ulvo::Model& model)
    {
        std::string text;
        for (int column = 0; column < model.columnCount(); ++column)
            text += (column ? "|" : "") + model.columnHeaderText(column).utf8_string();
        return text;
    }
    // The editor the grid opens on the cell, or null.
    static wxWindow* edit(ulvo::gui::wx::AbstractModelGrid& grid, int row, int column)
    {
        grid.selectAndEditCell(row, column);
        settle();
        return grid.editor();
    }
    static void key(ulvo::gui::wx::AbstractModelGrid& grid, int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(grid.viewport());
        grid.viewport()->GetEventHandler()->ProcessEvent(event);
        settle();
    }
    static void keyIn(wxWindow* window, int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
        settle();
    }
    // Into RYN_SHOT_FOLDER when it is set, for a person to look at.
    void saveShot(const char* name, wxWindow* window = nullptr)
    {
        const char* folder = std::getenv("RYN_SHOT_FOLDER");
        if (!folder)
            return;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        settle();
        capture(window ? window : editor).SaveFile(wxString(folder) + "/" + name, wxBITMAP_TYPE_PNG);
    }

    testsupport::Sandbox sandbox;
    ScopedUlvoApp app;
    QuietHost host;
    SetupEditor* editor = nullptr;

private:
    static SetupTreeNode* find(const SetupTreeNode& parent, const ulvo::String& title)
    {
        for (const auto& child : parent.children())
        {
            if (child->value.title == title)
                return child.get();
            if (SetupTreeNode* inner = find(*child, title))
                return inner;
        }
        return nullptr;
    }
};

} // namespace ryn::testing
