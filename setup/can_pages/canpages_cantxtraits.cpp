/*
 * Defines how the two transmit grids turn rows into text and typed values back into fields. Each
 * column gets a text function and, where the user may edit it, an editor function that works on
 * the shared row itself, so a change reaches the message or signal without a copy step. Limits are
 * applied in the setters, which means an excessive entry is reduced and not rejected.
 */
#include "canpages_cantxtraits.h"

#include "canpages_cantxrules.h"
#include "canpages_cellstyle.h"
#include "canpages_cellvalue.h"

#include "ulvo_gui_wx_fielddelegates.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_stringarg.h"

#include <wx/dcscreen.h>
#include <wx/window.h>

#include <algorithm>

namespace ryn
{

namespace
{

// The setter receives the full 32-bit number, so narrowing it to the field's type and range is
// left to the caller's set function.
template<class Row>
wxWindow* uintEditor(const std::shared_ptr<Row>& row, const ulvo::FieldTraitsEditorParams& params,
                     std::function<std::uint32_t(const Row&)> get,
                     std::function<void(Row&, std::uint32_t)> set)
{
    return ulvo::FieldDelegates::createUInt32Editor(CellValue<std::uint32_t>::of(row, get, set), params, 10,
                                                    kCanCentredCellStyle);
}

} // namespace

int canPageFittedWidth(wxWindow* window, const ulvo::String& text)
{
    // A screen context allows measuring before the window has been painted. Without a window the
    // context's own font is used.
    wxScreenDC dc;
    if (window)
        dc.SetFont(window->GetFont());
    return dc.GetTextExtent(text + L"XXXX").GetWidth() + 8;
}

CanTxMessageTraitsRK3::CanTxMessageTraitsRK3(wxWindow* measure)
{
    // Adds a centred column as wide as its title. The returned reference is used up before the
    // next column is added, so nothing relies on it staying valid afterwards.
    const auto titled = [this, measure](const char* title) -> Column&
    {
        Column& column = addColumn(ulvo::translate(title));
        column.width = canPageFittedWidth(measure, column.title);
        column.alignment = kCanAlignCentre;
        return column;
    };
    Column& id = titled("Message ID");
    // The style is looked up on each call and not captured, so a switch between hex and decimal
    // needs no new columns.
    id.textFunction = [](const CanTxMessagePtr& row) { return ulvo::formatCanId(row->id, userCanIdStyle()); };
    id.editorFunction = [](CanTxMessagePtr& row, const ulvo::FieldTraitsEditorParams& params)
    {
        auto value = CellValue<ulvo::CanId>::of(
            row, [](const CanTxMessage& m) { return m.id; },
            [](CanTxMessage& m, ulvo::CanId v) { m.id = v; });
        return ulvo::FieldDelegates::createCanIdEditor(value, params, userCanIdStyle(), kCanCentredCellStyle);
    };
    Column& dlc = titled("Length (DLC)");
    dlc.textFunction = [](const CanTxMessagePtr& row)
    { return ulvo::String::number(static_cast<int>(row->dlc)); };
    dlc.editorFunction = [](CanTxMessagePtr& row, const ulvo::FieldTraitsEditorParams& params)
    {
        // A typed 12 is stored as 8, the longest data length the fit check works with.
        return uintEditor<CanTxMessage>(
            row, params, [](const CanTxMessage& m) { return m.dlc; },
            [](CanTxMessage& m, std::uint32_t v)
            { m.dlc = static_cast<std::uint8_t>(std::min<std::uint32_t>(v, 8)); });
    };
    Column& rate = titled("Rate [ms]");
    rate.textFunction = [](const CanTxMessagePtr& row)
    { return ulvo::String::number(static_cast<unsigned>(static_cast<std::uint16_t>(row->rateMs))); };
    // The field is a signed 16-bit number but is treated as unsigned on both ways. A typed 40000
    // is stored as -25536 and reads back as 40000; dropping the cast to uint16_t would show the
    // negative number.
    rate.editorFunction = [](CanTxMessagePtr& row, const ulvo::FieldTraitsEditorParams& params)
    {
        return uintEditor<CanTxMessage>(
            row, params, [](const CanTxMessage& m) { return static_cast<std::uint16_t>(m.rateMs); },
            [](CanTxMessage& m, std::uint32_t v)
            { m.rateMs = static_cast<std::int16_t>(std::min<std::uint32_t>(v, 65535)); });
    };
    // Has no editor, since the names follow from the signal grid, and no width, since the page
    // stretches the last column.
    Column& signals = addColumn(ulvo::translate("Signals"));
    signals.textFunction = [](const CanTxMessagePtr& row)
    { return row->signals.count() == 0 ? ulvo::translate("None") : row->signalList(); };
}

ulvo::String CanTxMessageTraitsRK3::getDisplayText(const CanTxMessagePtr& row, int column) const
{
    // The identifier is given in decimal here whatever style the user chose for the grid; other
    // columns use their normal text.
    return column == 0 ? ulvo::formatCanId(row->id, ulvo::kCanIdDecimal)
                       : displayText(row, ulvo::ModelIndex(0, column), ulvo::RoleText);
}

CanTxSignalTraitsRK3::CanTxSignalTraitsRK3(wxWindow* measure, SignalEditor signalEditor)
{
    Column& signal = addColumn(ulvo::translate("Signal"));
    // Sized by a sample signal name instead of the title, which is much shorter than the names
    // shown below it.
    signal.width = canPageFittedWidth(measure, ulvo::translate("Internal Reference Voltage"));
    signal.textFunction = [](const CanTxSignalPtr& row) { return row->name; };
    // The page supplies this function because the drop-down needs its catalogue. The default
    // argument leaves it empty.
    signal.editorFunction = std::move(signalEditor);
    Column& start = addColumn(ulvo::translate("Start Byte"));
    start.width = canPageFittedWidth(measure, start.title);
    start.alignment = kCanAlignCentre;
    // Stored in bits, shown in bytes: a start bit of 24 reads as 3, and typing 3 stores 24 again.
    start.textFunction = [](const CanTxSignalPtr& row) { return ulvo::String::number(row->startBit / 8); };
    start.editorFunction = [](CanTxSignalPtr& row, const ulvo::FieldTraitsEditorParams& params)
    {
        return uintEditor<CanTxSignal>(
            row, params, [](const CanTxSignal& s) { return s.startBit / 8u; },
            [](CanTxSignal& s, std::uint32_t v) { s.startBit = canTxStartBitOfByte(v); });
    };
    // Without an editor, because the length comes with the signal chosen in the first column.
    Column& length = addColumn(ulvo::translate("Length (bits)"));
    length.width = canPageFittedWidth(measure, length.title);
    length.alignment = kCanAlignCentre;
    length.textFunction = [](const CanTxSignalPtr& row)
    { return ulvo::String::number(static_cast<int>(row->lengthBits)); };
    Column& bits = addColumn(ulvo::translate("Sub Signals"));
    bits.textFunction = [](const CanTxSignalPtr& row) { return row->subSignalList(); };
    bits.toolTipFunction = [](const CanTxSignalPtr& row) { return row->subSignalLines(); };
}

// The column is ignored: a signal is represented by its name throughout.
ulvo::String CanTxSignalTraitsRK3::getDisplayText(const CanTxSignalPtr& row, int) const
{
    return row->name;
}

} // namespace ryn
