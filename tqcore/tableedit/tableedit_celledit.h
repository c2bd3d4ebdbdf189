#pragma once
// The in-cell editor of the table grid: a borderless text edit in the vertical middle of a small
// panel laid over the cell; what the user confirms is written into the model as text.
#include "table_imetamodel.h"

#include "ulvo_gui_wx_panel.h"
#include "ulvo_modelindex.h"

#include <functional>

namespace ulvo::gui::wx
{
class TextEdit;
}

class CellEdit : public ulvo::gui::wx::Panel
{
public:
    CellEdit(wxWindow* parent, const ulvo::String& text, long style);

    bool SetFont(const wxFont& font) override;
    // Closing with writing hands the text to the writer.
    bool TransferDataFromWindow() override;
    void setWriter(std::function<void(const ulvo::String&)> writer) { m_writer = std::move(writer); }
    ulvo::gui::wx::TextEdit& edit() { return *m_edit; }

private:
    ulvo::gui::wx::TextEdit* m_edit;
    std::function<void(const ulvo::String&)> m_writer;
};

// Writes a confirmed text into the cell; nothing once the model is gone.
class SetItemTextClosure
{
public:
    SetItemTextClosure(IMetaModel* model, const ulvo::ModelIndex& index) : m_model(model), m_index(index) {}

    void operator()(const ulvo::String& text) const;

private:
    ulvo::GuardedPtr<IMetaModel> m_model;
    ulvo::ModelIndex m_index;
};
