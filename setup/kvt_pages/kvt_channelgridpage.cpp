#include "kvt_channelgridpage.h"

#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_textedit.h"

namespace ryn
{

ulvo::String ChannelRowTraits::getDisplayText(const ChannelRow& row, int column) const
{
    return displayText(row, ulvo::ModelIndex(0, column), ulvo::RoleText);
}

void ChannelRowTraits::sortByRate(int column, std::function<LogRate(const ChannelRow&)> rateOf)
{
    m_rateColumn = column;
    m_rateOf = std::move(rateOf);
}

SetupChannelGridPage::SetupChannelGridPage(SetupEditor* editor, const ulvo::String& gridKey)
    : SetupPageKvt(editor), m_gridKey(gridKey)
{
}

// The grid releases its cell editor through this page's editor and factory: it goes first.
SetupChannelGridPage::~SetupChannelGridPage()
{
    DestroyChildren();
}

void SetupChannelGridPage::loadState()
{
    loadGridState(m_editor, m_gridKey);
}

void SetupChannelGridPage::saveState()
{
    saveGridState(m_editor, m_gridKey);
}

void SetupChannelGridPage::endEdit()
{
    m_editor.endEdit();
    rowModel().notifyAllChanged();
}

void SetupChannelGridPage::endEditOnReturn()
{
    m_editor.endEditOnReturn();
    rowModel().notifyAllChanged();
}

void SetupChannelGridPage::rowsEdited()
{
    rowModel().notifyAllChanged();
    markModified();
}

void SetupChannelGridPage::setColumnWidthDip(int column, int width)
{
    grid()->setColWidth(column, static_cast<float>(FromDIP(width)));
}

void SetupChannelGridPage::wireCellEditor(wxWindow* cellEditor, ulvo::gui::wx::TextEdit* commitEdit)
{
    addRowKeys(cellEditor, grid());
    if (commitEdit)
        commitEdit->enterPressed.connect(this, [this] { endEditOnReturn(); });
}

ulvo::gui::wx::TextEdit*
SetupChannelGridPage::createNameEditor(const ulvo::FieldTraitsEditorParams& params, const ulvo::String& text,
                                       std::function<void(const ulvo::String&)> setter)
{
    ulvo::gui::wx::installEditorWindowDisposer();
    auto* edit = new ulvo::gui::wx::TextEdit(params.parent, text, wxBORDER_NONE);
    edit->SelectAll();
    edit->valueChanged.connect(edit, std::move(setter));
    wireCellEditor(edit, edit);
    return edit;
}

ulvo::gui::wx::TextEdit*
SetupChannelGridPage::createComCodeEditor(const ulvo::FieldTraitsEditorParams& params, std::uint16_t code,
                                          std::function<void(const ulvo::String&)> setter)
{
    ulvo::gui::wx::installEditorWindowDisposer();
    auto* edit = new ulvo::gui::wx::UIntEdit(params.parent, code, 16, wxBORDER_NONE | wxTE_CENTRE);
    edit->SelectAll();
    // The text, not the number: a text that holds no base-16 number writes nothing.
    static_cast<ulvo::gui::wx::TextEdit*>(edit)->valueChanged.connect(edit, std::move(setter));
    wireCellEditor(edit, edit);
    return edit;
}

} // namespace ryn
