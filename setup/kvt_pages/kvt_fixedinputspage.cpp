/*
 * Keeps a grid in step with the one input table that a derived page names through table(). The
 * derived constructor has to call buildGrid() first, because updateFromSetup() and the row setters
 * use the two pointers it stores. Both must stand for the same rows: m_rows compares and replaces
 * them, m_model announces changes and links to the setup's table.
 */
#include "kvt_fixedinputspage.h"

#include "kvt_gridpage.h"

#include "setup_pagewiring.h"

#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_modeleditor.h"

namespace ryn
{

SetupFixedInputTraits::Column&
SetupFixedInputTraits::addTextColumn(const char* title,
                                     std::function<ulvo::String(const LogChannelInfo&)> text)
{
    Column& column = addColumn(ulvo::translate(title));
    // Null rows are caught here, so the text functions can take a channel by reference.
    column.textFunction = [text = std::move(text)](const ChannelRow& row)
    { return row ? text(*row) : ulvo::String(); };
    return column;
}

void SetupFixedInputTraits::addNameColumn()
{
    Column& column = addTextColumn("Name", [](const LogChannelInfo& row) { return row.name; });
    // m_page is read when an editor opens, not when the column is added, so columns may be added
    // before setPage(). The callback holds `this`, so the traits must stay where they are.
    column.editorFunction = [this](ChannelRow& row, const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        if (!m_page)
            return nullptr;
        return m_page->createNameEditor(params, row->name,
                                        RowSetter<SetupFixedInputsPage, ulvo::String>(
                                            m_page, params.index.row(), &SetupFixedInputsPage::setRowName));
    };
}

void SetupFixedInputTraits::addComCodeColumn()
{
    Column& column =
        addTextColumn("ComCode", [](const LogChannelInfo& row) { return comCodeText(row.comcode); });
    // The editor starts from the numeric code but hands back text, which setRowComCode() passes
    // on.
    column.editorFunction = [this](ChannelRow& row, const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        if (!m_page)
            return nullptr;
        return m_page->createComCodeEditor(
            params, row->comcode,
            RowSetter<SetupFixedInputsPage, ulvo::String>(m_page, params.index.row(),
                                                          &SetupFixedInputsPage::setRowComCode));
    };
}

SetupFixedInputsPage::SetupFixedInputsPage(SetupEditor* editor, const wchar_t* gridKey)
    : SetupChannelGridPage(editor, gridKey)
{
}

SetupFixedInputsPage::~SetupFixedInputsPage() = default;

void SetupFixedInputsPage::buildGrid(ulvo::Model& model, SetupInputRows& rows,
                                     std::initializer_list<int> widths, bool allLeft)
{
    m_model = &model;
    m_rows = &rows;
    // A model that is not also an editor factory gives null here.
    buildGridEditor(*this, gridEditor(), model, dynamic_cast<ulvo::gui::wx::ModelEditorFactory*>(&model),
                    kStyle);
    int column = 0;
    // Columns beyond the end of the list keep the grid's own alignment and width.
    for (const int width : widths)
    {
        grid()->setColAlignment(column == 0 || allLeft ? 0 : 1, column);
        // The preset width has to come before the widening below, which it would otherwise undo.
        if (width > 0)
            setColumnWidthDip(column, width);
        // A translated title longer than the preset width is not cut off.
        ulvo::gui::wx::widenColumnToTitle(*grid(), column, model.columnHeaderText(column));
        ++column;
    }
}

void SetupFixedInputsPage::updateFromSetup()
{
    // The editor may have let go of its setup.
    if (!kvtSetup())
        return;
    LoggerSetupKvt::InputTable& source = table();
    // The link is cut while the rows are refreshed; otherwise the refresh would be passed on as a
    // change of the setup's table.
    detachTableModels(*m_model, {&source});
    // The same rows again (a cell edit announced itself): the open edit stays.
    if (m_rows->elements() == source.elements())
        m_model->notifyAllChanged();
    else
    {
        // An open editor's setter addresses its row by number, which may mean another input after
        // the rows are replaced.
        endEdit();
        m_rows->assign(source.elements());
    }
    // Linked again only now, so that later edits of the rows reach the setup's table.
    attachTableModels(*m_model, {&source});
}

// With several cells selected, the first one counts as current.
int SetupFixedInputsPage::currentRow()
{
    return grid()->selection().isEmpty() ? -1 : grid()->selection().first().row();
}

int SetupFixedInputsPage::currentColumn()
{
    return grid()->selection().isEmpty() ? -1 : grid()->selection().first().column();
}

// Answers false while the grid has no model.
bool SetupFixedInputsPage::isOnCheckBox(int row, int column, const wxPoint& point)
{
    const ulvo::Model* model = grid()->model();
    return model && grid()->isOnCheckBox(model->index(row, column, ulvo::ModelIndex::invalid), point);
}

} // namespace ryn
