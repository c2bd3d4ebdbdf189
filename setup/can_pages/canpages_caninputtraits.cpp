/*
 * Defines the grid columns for CAN inputs and connects each cell to the entry it shows and to the
 * setter that changes it. The logger type picks the list of kinds, and one column is built per
 * kind in that order, so a column number is also an index into the list. Cells read straight from
 * the entry, but edits go out through the setters with a row number. The identifier style and the
 * setters sit in a shared state object, so a style set later reaches columns that already exist.
 */
#include "canpages_caninputtraits.h"

#include "canpages_caninputrules.h"
#include "canpages_cellstyle.h"
#include "canpages_cellvalue.h"

#include "kvt_gridpage.h"

#include "ulvo_gui_wx_fielddelegates.h"
#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

const char* kindTitle(SetupCANInputTraits::Kind kind)
{
    switch (kind)
    {
    case SetupCANInputTraits::kName:
        return "Name";
    case SetupCANInputTraits::kId:
        return "ID";
    case SetupCANInputTraits::kWord:
        return "Word";
    case SetupCANInputTraits::kExt:
        return "Ext";
    case SetupCANInputTraits::kComCode:
        return "ComCode";
    }
    return "";
}

// Builds the text for cells, tooltips and cellText(). A hidden entry still shows its name, while
// its identifier, word and ComCode are replaced by asterisks.
ulvo::String textOf(const LogChannelInfo& row, SetupCANInputTraits::Kind kind, ulvo::CanIdStyle style)
{
    const bool concealed = row.flags.hidden;
    switch (kind)
    {
    case SetupCANInputTraits::kName:
        return row.name;
    case SetupCANInputTraits::kId:
        return concealed ? ulvo::translate(L"****") : ulvo::formatCanId(row.address, style);
    case SetupCANInputTraits::kWord:
        return concealed ? ulvo::translate(L"****") : ulvo::String::number(static_cast<int>(row.sourceWord));
    case SetupCANInputTraits::kComCode:
        return concealed ? ulvo::translate(L"****") : comCodeText(row.comcode);
    case SetupCANInputTraits::kExt:
        // The extended flag is shown as a check box, so its text stays empty.
        break;
    }
    return ulvo::String();
}

} // namespace

// The state is created even without columns, because the style accessors and cellText() use it
// unchecked.
SetupCANInputTraits::SetupCANInputTraits() : m_state(std::make_shared<State>()) {}

SetupCANInputTraits::SetupCANInputTraits(std::uint16_t loggerType, Setters setters)
    : m_kinds(columnKinds(loggerType)), m_state(std::make_shared<State>())
{
    m_state->setters = std::move(setters);
    // The column functions capture m_state, so it must exist before this loop. The order of
    // m_kinds becomes the column order.
    for (const Kind kind : m_kinds)
        addKindColumn(kind);
}

bool SetupCANInputTraits::hasBlockColumns(std::uint16_t loggerType)
{
    return loggerType == 25 || loggerType == 28 || loggerType == 30 || loggerType == 31;
}

std::vector<SetupCANInputTraits::Kind> SetupCANInputTraits::columnKinds(std::uint16_t loggerType)
{
    // The page sizes its columns by this order and getDisplayText() looks kinds up by it, so a
    // change here shifts both.
    if (hasBlockColumns(loggerType))
        return {kName, kId, kWord, kExt};
    return {kName, kId, kComCode};
}

ulvo::String SetupCANInputTraits::cellText(const LogChannelInfo& row, Kind kind) const
{
    return textOf(row, kind, m_state->style);
}

ulvo::String SetupCANInputTraits::getDisplayText(const LogChannelInfo::Ptr& row, int column) const
{
    // The negative test comes first because the cast would turn -1 into a huge index.
    // Default-built traits have no kinds and give empty text for every column.
    if (column < 0 || static_cast<std::size_t>(column) >= m_kinds.size())
        return ulvo::String();
    return cellText(*row, m_kinds[static_cast<std::size_t>(column)]);
}

void SetupCANInputTraits::addKindColumn(Kind kind)
{
    Column& column = addColumn(ulvo::translate(kindTitle(kind)));
    // The functions capture the state and not `this`: the page assigns its traits from a
    // temporary, whose address would be dead by the time a cell is drawn.
    const std::shared_ptr<State> state = m_state;
    // Copies of the traits share the state, which the functions hold.
    column.textFunction = [state, kind](const LogChannelInfo::Ptr& row)
    { return textOf(*row, kind, state->style); };
    column.toolTipFunction = column.textFunction;
    switch (kind)
    {
    case kName:
        column.editorFunction = [state](LogChannelInfo::Ptr& row, const ulvo::FieldTraitsEditorParams& params)
        {
            // The row number is fixed when the editor is made, and the setter later receives that
            // number and not the entry. The page checks it against the row count before writing.
            const int at = params.index.row();
            // Reading goes through a captured copy of the pointer, which keeps working even if the
            // row leaves the model.
            auto value = std::make_shared<CellValue<ulvo::String>>([row] { return row->name; },
                                                                   [state, at](const ulvo::String& text)
                                                                   { state->setters.name(at, text); });
            return announcedEditor(ulvo::FieldDelegates::createStringEditor(value, params, kCanCellStyle),
                                   state->setters.editorMade);
        };
        break;
    case kId:
        column.editorFunction = [state](LogChannelInfo::Ptr& row,
                                        const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
        {
            // A null editor keeps a hidden entry's identifier from being opened as plain text; the
            // name column has no such test.
            if (row->flags.hidden)
                return nullptr;
            const int at = params.index.row();
            auto value = std::make_shared<CellValue<ulvo::CanId>>([row] { return row->address; },
                                                                  [state, at](const ulvo::CanId& id)
                                                                  { state->setters.id(at, id); });
            // The editor takes the style in force at this moment; a later change of style doesn't
            // reach it.
            return announcedEditor(
                ulvo::FieldDelegates::createCanIdEditor(value, params, state->style, kCanCellStyle),
                state->setters.editorMade);
        };
        break;
    case kComCode:
        column.editorFunction = [state](LogChannelInfo::Ptr& row,
                                        const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
        {
            // The same rule as for the identifier: what is shown as asterisks can't be opened.
            if (row->flags.hidden)
                return nullptr;
            const int at = params.index.row();
            auto value = std::make_shared<CellValue<std::uint32_t>>([row] { return row->comcode; },
                                                                    [state, at](const std::uint32_t& code)
                                                                    { state->setters.comCode(at, code); });
            return announcedEditor(
                ulvo::FieldDelegates::createUInt32Editor(value, params, 16, kCanCentredCellStyle),
                state->setters.editorMade);
        };
        break;
    case kExt:
        column.textFunction = [](const LogChannelInfo::Ptr&) { return ulvo::String(); };
        // Assigned again because the tooltip holds a copy of the earlier text function, not a link
        // to it.
        column.toolTipFunction = column.textFunction;
        column.flagsFunction = [](const LogChannelInfo::Ptr&)
        { return ulvo::ItemSelectable | ulvo::ItemCheckable; };
        // The check state is worked out from the address each time, so it follows both the toggle
        // and an identifier edit without a stored flag.
        column.bindValue(ulvo::RoleCheckState, [](const LogChannelInfo::Ptr& row)
                         { return ulvo::Variant((row->address & ulvo::kCanIdExtendedFlag) != 0); });
        column.setDataHook =
            [state](LogChannelInfo::Ptr&, const ulvo::ModelIndex& index, int role, const ulvo::Variant&)
        {
            // Other roles, or a missing setter, are reported as not handled.
            if (role != ulvo::RoleCheckState || !state->setters.toggleExtended)
                return false;
            // The entry isn't changed here: the page flips the flag on every row that shares the
            // identifier, so the whole block stays alike.
            state->setters.toggleExtended(index.row());
            return true;
        };
        break;
    // The word gets no editor function, so it is display only; its value is set when the block is
    // created.
    case kWord:
        break;
    }
}

} // namespace ryn
