/*
 * Lists the inputs of a KVT setup as rows of one grid. The constructor fixes the columns and then
 * builds the grid on them, while updateFromSetup refills the rows from the setup. Edits return
 * through setName and setComCode by row number, and the row model's changes are passed on to the
 * setup's own input tables.
 */
#include "kvt_inputspage.h"

#include "log_valuetexts.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_textedit.h"

namespace ryn
{
namespace
{

constexpr int kInputsStyle = 0xCE0;
constexpr std::uint32_t kBigEndianFlag = 0x100;

} // namespace

ulvo::String inputDataTypeText(const LogChannelInfo& input)
{
    ulvo::String text = dataTypeName(static_cast<std::uint16_t>(input.rawType()));
    text += (input.flags.word() & kBigEndianFlag) != 0 ? ulvo::translate(" big endian")
                                                       : ulvo::translate(" little endian");
    if (input.sourceByte2 != 0)
    {
        ulvo::String pack = ulvo::String::number(static_cast<unsigned int>(input.sourceByte2), 16).Upper();
        // Two digits at least: 10 becomes "A", then "0A", and shows as "0Ah". A zero byte adds no
        // pack text at all.
        if (pack.length() < 2)
            pack.insert(0, 1, L'0');
        text += L", Byte Pack: " + pack + L"h";
    }
    return text;
}

void SetupInputTraits::build(SetupInputsPage* page, bool showComCode)
{
    m_showComCode = showComCode;
    // Starting from an empty list keeps a second build from doubling the columns.
    columns().clear();
    Column& name = addColumn(ulvo::translate("Name"));
    name.textFunction = [](const ChannelRow& row) { return row->name; };
    name.editorFunction = [page](ChannelRow& row, const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        return page->createNameEditor(
            params, row->name,
            RowSetter<SetupInputsPage, ulvo::String>(page, params.index.row(), &SetupInputsPage::setName));
    };
    addColumn(ulvo::translate("Type")).textFunction = [page](const ChannelRow& row)
    {
        const LoggerSetupKvt* setup = page->kvtSetup();
        return setup ? setup->inputTypeName(*row) : ulvo::String();
    };
    addColumn(ulvo::translate("Data Type")).textFunction = [](const ChannelRow& row)
    { return inputDataTypeText(*row); };
    // ComCode comes last, so leaving it out shifts no other column's index.
    if (!showComCode)
        return;
    Column& code = addColumn(ulvo::translate("ComCode"));
    code.textFunction = [page](const ChannelRow& row)
    {
        const LoggerSetupKvt* setup = page->kvtSetup();
        return setup && setup->hasInputComCodes() ? comCodeText(row->comcode) : ulvo::String();
    };
    code.editorFunction = [page](ChannelRow& row, const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        return page->createComCodeEditor(
            params, row->comcode,
            RowSetter<SetupInputsPage, ulvo::String>(page, params.index.row(), &SetupInputsPage::setComCode));
    };
}

SetupInputsPage::SetupInputsPage(SetupEditor* editor) : SetupChannelGridPage(editor, L"SetupInputsPage/grid")
{
    const LoggerSetupKvt* setup = kvtSetup();
    // Decided once for the page's life: updateFromSetup refills rows but never rebuilds columns.
    m_rows.traits().build(this, setup->loggerType() == 3 && !setup->comCodesLocked());
    buildGridEditor(*this, gridEditor(), m_rows, &m_rows, kInputsStyle);
    setColumnWidthDip(0, 160);
}

SetupInputsPage::~SetupInputsPage() = default;

std::vector<ulvo::Model*> SetupInputsPage::tableModels()
{
    LoggerSetupKvt& setup = *kvtSetup();
    return {&setup.serialInputs(), &setup.canInputs(), &setup.analogueInputs(), &setup.internalInputs(),
            &setup.speedInputs()};
}

void SetupInputsPage::updateFromSetup()
{
    // Detaching first keeps the clearing and refilling of the rows from being announced as changes
    // of the setup's tables. The edit ends while the old rows still stand, since a cell editor's
    // row number could mean another input afterwards. Attaching comes last, when the rows are
    // complete.
    const std::vector<ulvo::Model*> tables = tableModels();
    detachTableModels(m_rows, tables);
    endEdit();
    m_rows.clear();
    const LoggerSetupKvt& setup = *kvtSetup();
    for (std::size_t i = 0; i < setup.inputCount(); ++i)
        m_rows.append(setup.inputAt(i));
    attachTableModels(m_rows, tables);
}

} // namespace ryn
