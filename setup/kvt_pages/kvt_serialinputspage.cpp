/*
 * Fills the grid of serial inputs and routes cell edits back to the page's setters. The
 * constructor picks a column table by logger type once and has the traits turn it into columns
 * before the grid is built on them. Cell editors hold the page and a row number, so an edit goes
 * through setName or setComCode. updateFromSetup reloads the rows from the setup's serial input
 * table.
 */
#include "kvt_serialinputspage.h"

#include "vmf_kvt_loggertypes.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_modelgrid.h"

namespace ryn
{
namespace
{

constexpr int kSerialStyle = 0xCA0;
// Entries past the count are filler: the second 0 here equals kNameKind, so a loop that ignored
// the count would add a second Name column.
constexpr SerialColumnTable kNameOnly{1, {SetupSerialInputTraits::kNameKind, 0}};
constexpr SerialColumnTable kNameAndCode{
    2, {SetupSerialInputTraits::kNameKind, SetupSerialInputTraits::kComCodeKind}};

} // namespace

const SerialColumnTable& SetupSerialInputTraits::columnTable(std::uint16_t loggerType)
{
    return kvt::isRk1Family(loggerType) ? kNameOnly : kNameAndCode;
}

// The page pointer is stored first because addKindColumn copies it into the editor callbacks, and
// clearing the columns lets a repeated build replace them.
void SetupSerialInputTraits::build(SetupSerialInputsPage* page, const SerialColumnTable& table)
{
    m_page = page;
    m_table = &table;
    columns().clear();
    for (std::uint32_t i = 0; i < table.count; ++i)
        addKindColumn(table.kinds[i]);
}

void SetupSerialInputTraits::addKindColumn(std::uint32_t kind)
{
    SetupSerialInputsPage* page = m_page;
    if (kind == kNameKind)
    {
        Column& name = addColumn(ulvo::translate("Name"));
        name.alignment = 0;
        name.textFunction = [](const ChannelRow& row) { return row->name; };
        name.editorFunction = [page](ChannelRow& row,
                                     const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
        {
            return page->createNameEditor(params, row->name,
                                          RowSetter<SetupSerialInputsPage, ulvo::String>(
                                              page, params.index.row(), &SetupSerialInputsPage::setName));
        };
        return;
    }
    if (kind == kComCodeKind)
    {
        Column& code = addColumn(ulvo::translate("ComCode"));
        code.alignment = 1;
        code.textFunction = [](const ChannelRow& row) { return comCodeText(row->comcode); };
        code.editorFunction = [page](ChannelRow& row,
                                     const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
        {
            return page->createComCodeEditor(
                params, row->comcode,
                RowSetter<SetupSerialInputsPage, ulvo::String>(page, params.index.row(),
                                                               &SetupSerialInputsPage::setComCode));
        };
        return;
    }
    // An unknown kind still takes up a column, so column numbers keep matching positions in the
    // table.
    addColumn(ulvo::String());
}

SetupSerialInputsPage::SetupSerialInputsPage(SetupEditor* editor)
    : SetupChannelGridPage(editor, L"SetupSerialInputsPage/grid")
{
    m_rows.traits().build(this, SetupSerialInputTraits::columnTable(kvtSetup()->loggerType()));
    buildGridEditor(*this, gridEditor(), m_rows, &m_rows, kSerialStyle);
    const auto& columns = m_rows.traits().columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        grid()->setColAlignment(columns[i].alignment, static_cast<int>(i));
    setColumnWidthDip(0, 160);
}

SetupSerialInputsPage::~SetupSerialInputsPage() = default;

// The rows are detached from the table while they are replaced, and an open cell editor is ended
// before the row its number refers to goes away.
void SetupSerialInputsPage::updateFromSetup()
{
    LoggerSetupKvt& setup = *kvtSetup();
    const std::vector<ulvo::Model*> tables = {&setup.serialInputs()};
    detachTableModels(m_rows, tables);
    endEdit();
    m_rows.clear();
    m_rows.assign(setup.serialInputs().elements());
    attachTableModels(m_rows, tables);
}

} // namespace ryn
