#pragma once
// A KVT channel page on a shown setup editor over a KVT setup made in code, with a clipboard
// that keeps its text in the test.
#include "../../editor/gui/setup_editor_fixture.h"

#include "setup_textclipboard.h"

#include "ulvo_gui_wx_modelgrid.h"

#include <wx/dialog.h>
#include <wx/imagpng.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ryn::testing
{

class HeldClipboard : public TextClipboard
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

// Shows each modal dialog for a moment, keeps a picture of it and cancels it.
class DialogShots : public TestModalHook
{
public:
    explicit DialogShots(const char* name) : m_name(name) {}
    DialogShots(const DialogShots&) = delete;
    DialogShots& operator=(const DialogShots&) = delete;

    std::vector<std::string> titles;

protected:
    int Enter(wxDialog* dialog) override
    {
        titles.push_back(dialog->GetTitle().utf8_string());
        dialog->Show();
        for (int i = 0; i < 20; ++i)
        {
            wxYield();
            wxMilliSleep(5);
        }
        if (const char* folder = std::getenv("RYN_SHOT_FOLDER"))
        {
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
                wxImage::AddHandler(new wxPNGHandler);
            wxBitmap bitmap;
            ulvo::gui::wx::captureWindow(dialog, bitmap);
            bitmap.ConvertToImage().SaveFile(wxString(folder) + "/" + m_name, wxBITMAP_TYPE_PNG);
        }
        dialog->Hide();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    std::string m_name;
};

class KvtPageTest : public SetupEditorTest
{
protected:
    // The page on a shown editor of a new setup of the type; `prepare` changes the setup first.
    template<class Page>
    Page& page(std::uint16_t type, const std::function<void(LoggerSetupKvt&)>& prepare = {})
    {
        SetupEditor& editor = shown(kvtSetup(type));
        if (prepare)
            prepare(*editor.kvtSetup());
        auto* made = new Page(&editor);
        made->SetSize(wxSize(900, 500));
        made->Show();
        made->updateFromSetup();
        made->Layout();
        settle();
        return *made;
    }

    static std::vector<std::string> titles(ulvo::Model& model)
    {
        std::vector<std::string> out;
        for (int column = 0; column < model.columnCount(); ++column)
            out.push_back(model.columnHeaderText(column).utf8_string());
        return out;
    }
    static std::string cell(ulvo::Model& model, int row, int column)
    {
        return model.text(model.index(row, column), ulvo::RoleText).utf8_string();
    }
    static std::vector<std::string> column(ulvo::Model& model, int column)
    {
        std::vector<std::string> out;
        for (int row = 0; row < model.rowCount(); ++row)
            out.push_back(cell(model, row, column));
        return out;
    }
    static void selectRows(ulvo::gui::wx::AbstractModelGrid& grid, std::initializer_list<int> rows)
    {
        ulvo::ModelSelection selection;
        for (const int row : rows)
            selection.add(ulvo::ModelIndex(row, -1));
        grid.setSelection(selection);
    }
};

} // namespace ryn::testing
