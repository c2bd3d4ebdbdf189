#include "kvt_fixedinputspage.h"

#include "kvt_gridpage.h"
#include "kvt_inputcells.h"

#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_modeleditor.h"

namespace ryn
{

ulvo::String SetupFixedInputTraits::getDisplayText(const LogChannelInfo::Ptr& row, int column) const
{
    const Column* found = this->column(column);
    return found && found->textFunction ? found->textFunction(row) : ulvo::String();
}

SetupFixedInputTraits::Column&
SetupFixedInputTraits::addTextColumn(const char* title,
                                     std::function<ulvo::String(const LogChannelInfo&)> text)
{
    Column& column = addColumn(ulvo::translate(title));
    column.textFunction = [text = std::move(text)](const LogChannelInfo::Ptr& row)
    { return row ? text(*row) : ulvo::String(); };
    return column;
}

void SetupFixedInputTraits::addNameColumn()
{
    Column& column = addTextColumn("Name", [](const LogChannelInfo& row) { return row.name; });
    column.editorFunction = [this](LogChannelInfo::Ptr& row, const ulvo::FieldTraitsEditorParams& params)
    { return m_page ? m_page->createNameEditor(*row, params) : nullptr; };
}

void SetupFixedInputTraits::addComCodeColumn()
{
    Column& column =
        addTextColumn("ComCode", [](const LogChannelInfo& row) { return comCodeText(row.comcode); });
    column.editorFunction = [this](LogChannelInfo::Ptr& row, const ulvo::FieldTraitsEditorParams& params)
    { return m_page ? m_page->createComCodeEditor(*row, params) : nullptr; };
}

SetupFixedInputsPage::SetupFixedInputsPage(SetupEditor* editor, const wchar_t* stateKey)
    : SetupPageKvt(editor), m_stateKey(stateKey)
{
}

SetupFixedInputsPage::~SetupFixedInputsPage() = default;

void SetupFixedInputsPage::buildGrid(ulvo::Model& model, SetupInputRows& rows,
                                     std::initializer_list<int> widths, bool allLeft)
{
    m_model = &model;
    m_rows = &rows;
    buildGridEditor(*this, m_editor, model, dynamic_cast<ulvo::gui::wx::ModelEditorFactory*>(&model), kStyle);
    int column = 0;
    for (const int width : widths)
    {
        grid().setColAlignment(column == 0 || allLeft ? 0 : 1, column);
        if (width > 0)
            grid().setColWidth(column, static_cast<float>(width));
        // A translated title longer than the preset width is not cut off.
        ulvo::gui::wx::widenColumnToTitle(grid(), column, model.columnHeaderText(column));
        ++column;
    }
}

void SetupFixedInputsPage::loadState()
{
    loadGridState(m_editor, m_stateKey);
}

void SetupFixedInputsPage::saveState()
{
    saveGridState(m_editor, m_stateKey);
}

void SetupFixedInputsPage::updateFromSetup()
{
    // The editor may have let go of its setup.
    if (!kvtSetup())
        return;
    LoggerSetupKvt::InputTable& source = table();
    detachTableModels(*m_model, {&source});
    // The same rows again (a cell edit announced itself): the open edit stays.
    if (m_rows->elements() == source.elements())
        m_model->notifyAllChanged();
    else
    {
        endEditAndRefresh();
        m_rows->assign(source.elements());
    }
    attachTableModels(*m_model, {&source});
}

void SetupFixedInputsPage::endEditAndRefresh()
{
    m_editor.endEdit();
    m_model->notifyAllChanged();
}

void SetupFixedInputsPage::writeRow(int row, const std::function<bool(LogChannelInfo&)>& write)
{
    if (row < 0 || row >= m_rows->count() || !m_rows->element(row))
        return;
    if (!write(*m_rows->element(row)))
        return;
    m_model->notifyAllChanged();
    markModified();
}

void SetupFixedInputsPage::setRowName(int row, const ulvo::String& name)
{
    writeRow(row,
             [&](LogChannelInfo& input)
             {
                 input.name = name;
                 return true;
             });
}

void SetupFixedInputsPage::setRowComCode(int row, const ulvo::String& text)
{
    const std::optional<std::uint16_t> code = parseComCode(text);
    if (!code)
        return;
    writeRow(row,
             [&](LogChannelInfo& input)
             {
                 input.comcode = *code;
                 return true;
             });
}

void SetupFixedInputsPage::bindCellEditor(wxWindow* editor)
{
    addRowKeys(editor, &grid());
    if (auto* edit = dynamic_cast<ulvo::gui::wx::TextEdit*>(editor))
        edit->enterPressed.connect(this, [this](const ulvo::String&) { endEditAndRefresh(); });
}

wxWindow* SetupFixedInputsPage::createNameEditor(const LogChannelInfo& row,
                                                 const ulvo::FieldTraitsEditorParams& params)
{
    ulvo::gui::wx::TextEdit* edit = createCellTextEdit(params.parent, row.name);
    const int at = params.index.row();
    connectSetter(edit->valueChanged, at, &SetupFixedInputsPage::setRowName);
    bindCellEditor(edit);
    return edit;
}

wxWindow* SetupFixedInputsPage::createComCodeEditor(const LogChannelInfo& row,
                                                    const ulvo::FieldTraitsEditorParams& params)
{
    auto* edit = new ulvo::gui::wx::UIntEdit(params.parent, row.comcode, 16, wxBORDER_NONE | wxTE_CENTRE);
    edit->SelectAll();
    const int at = params.index.row();
    // The text's own signal: the typed number's drops a text that does not parse.
    ulvo::gui::wx::TextEdit& text = *edit;
    connectSetter(text.valueChanged, at, &SetupFixedInputsPage::setRowComCode);
    bindCellEditor(edit);
    return edit;
}

int SetupFixedInputsPage::currentRow()
{
    return grid().selection().isEmpty() ? -1 : grid().selection().first().row();
}

int SetupFixedInputsPage::currentColumn()
{
    return grid().selection().isEmpty() ? -1 : grid().selection().first().column();
}

bool SetupFixedInputsPage::isOnCheckBox(int row, int column, const wxPoint& point)
{
    const ulvo::Model* model = grid().model();
    return model && grid().isOnCheckBox(model->index(row, column, ulvo::ModelIndex::invalid), point);
}

} // namespace ryn
