/*
 * Defines what the cells of both grids show and how they are edited. A text function formats the
 * field of a row; an editor function wraps the same field in a CellValue and builds a field editor
 * on it. Typed numbers pass through the limiting functions on their way into the row, except for
 * the address, which is stored as entered. The editorMade callback accompanies each editor into
 * announcedEditor, which is how the page gets its key handling into the cells.
 */
#include "canpages_xcptraits.h"

#include "canpages_cellstyle.h"
#include "canpages_cellvalue.h"

#include "ulvo_gui_wx_fielddelegates.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_stringarg.h"

#include <algorithm>

namespace ryn
{

namespace
{

// base is the number base of the editor, 16 or 10 here. The limits sit in the setter, so CellValue
// compares the number as typed, before it is limited, with the stored one.
wxWindow* xcpUintCell(const ulvo::FieldTraitsEditorParams& params, int base,
                      std::function<std::uint32_t()> get, std::function<void(std::uint32_t)> set)
{
    auto value =
        std::make_shared<CellValue<std::uint32_t>>(std::move(get), [set](const std::uint32_t& v) { set(v); });
    return ulvo::FieldDelegates::createUInt32Editor(value, params, base, kCanCentredCellStyle);
}

} // namespace

// 26 gives "0x1A" and 0 gives "0x0".
ulvo::String xcpHexText(std::uint32_t value)
{
    return L"0x" + ulvo::String::number(static_cast<unsigned>(value), 16).toUpperAscii();
}

// Limits before narrowing: 70000 becomes 65535, where a plain cast would leave 4464.
std::uint16_t xcpStationOf(std::uint32_t value)
{
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(value, 0xFFFF));
}

// Keeps the extension within one byte although it travels as 32 bits: 0x1FF is stored as 0xFF.
std::uint32_t xcpExtensionOf(std::uint32_t value)
{
    return std::min<std::uint32_t>(value, 0xFF);
}

// The stored length is 1 or 2: 0 becomes 1, and 4 becomes 2.
std::uint8_t xcpLengthOf(std::uint32_t value)
{
    return static_cast<std::uint8_t>(std::clamp<std::uint32_t>(value, 1, 2));
}

// The column numbers depend on the type: the channel count is column 2 for CCP, after the station,
// and column 1 for XCP.
SetupXcpGroupTraits::SetupXcpGroupTraits(XcpType type, std::function<void(wxWindow*)> editorMade)
{
    Column& id = addColumn(ulvo::translate("DTO (Slave Rx ID)"));
    id.alignment = kCanAlignCentre;
    id.textFunction = [](const XcpGroupPtr& row)
    { return ulvo::formatCanId(row->dtoId(), userCanIdStyle()); };
    id.editorFunction = [editorMade](XcpGroupPtr& row, const ulvo::FieldTraitsEditorParams& params)
    {
        // row is only a reference, so the functions capture their own counted pointer, which keeps
        // the group alive as long as the editor's value exists.
        XcpGroupPtr group = row;
        auto value = std::make_shared<CellValue<ulvo::CanId>>(
            [group] { return group->dtoId(); }, [group](const ulvo::CanId& dto) { group->setDtoId(dto); });
        return announcedEditor(
            ulvo::FieldDelegates::createCanIdEditor(value, params, userCanIdStyle(), kCanCellStyle),
            editorMade);
    };
    if (type == XcpType::CCP)
    {
        Column& station = addColumn(ulvo::translate("Station ID"));
        station.alignment = kCanAlignCentre;
        station.textFunction = [](const XcpGroupPtr& row) { return xcpHexText(row->stationId()); };
        station.editorFunction = [editorMade](XcpGroupPtr& row, const ulvo::FieldTraitsEditorParams& params)
        {
            XcpGroupPtr group = row;
            return announcedEditor(xcpUintCell(
                                       params, 16,
                                       [group] { return static_cast<std::uint32_t>(group->stationId()); },
                                       [group](std::uint32_t v) { group->setCcpStationId(xcpStationOf(v)); }),
                                   editorMade);
        };
    }
    // Has no editor function, since the number follows from the group's channel list.
    Column& count = addColumn(ulvo::translate("Channel Count"));
    count.alignment = kCanAlignCentre;
    count.textFunction = [](const XcpGroupPtr& row) { return ulvo::String::number(row->channels().count()); };
}

ulvo::String SetupXcpGroupTraits::getDisplayText(const XcpGroupPtr& row, int column) const
{
    // The row object is handed over itself, so the index only has to carry the column; its row
    // number is a fixed 0.
    return displayText(row, ulvo::ModelIndex(0, column), ulvo::RoleText);
}

// All four columns can be edited. Each editor holds its own pointer to the channel, so it doesn't
// depend on the row reference it was opened with.
SetupXcpChannelTraits::SetupXcpChannelTraits(std::function<void(wxWindow*)> editorMade)
{
    Column& name = addColumn(ulvo::translate("Source Name"));
    name.alignment = kCanAlignLeft;
    name.textFunction = [](const LogChannelInfo::Ptr& row) { return row->name; };
    name.editorFunction = [editorMade](LogChannelInfo::Ptr& row, const ulvo::FieldTraitsEditorParams& params)
    {
        LogChannelInfo::Ptr channel = row;
        auto value = std::make_shared<CellValue<ulvo::String>>([channel] { return channel->name; },
                                                               [channel](const ulvo::String& text)
                                                               { channel->name = text; });
        return announcedEditor(ulvo::FieldDelegates::createStringEditor(value, params, kCanCellStyle),
                               editorMade);
    };
    Column& address = addColumn(ulvo::translate("Address"));
    address.alignment = kCanAlignCentre;
    address.textFunction = [](const LogChannelInfo::Ptr& row) { return xcpHexText(row->xcpAddress); };
    address.editorFunction =
        [editorMade](LogChannelInfo::Ptr& row, const ulvo::FieldTraitsEditorParams& params)
    {
        LogChannelInfo::Ptr channel = row;
        // Takes the full 32-bit range, so no limiting function is needed here.
        return announcedEditor(xcpUintCell(
                                   params, 16, [channel] { return channel->xcpAddress; },
                                   [channel](std::uint32_t v) { channel->xcpAddress = v; }),
                               editorMade);
    };
    Column& length = addColumn(ulvo::translate("Length"));
    length.alignment = kCanAlignCentre;
    length.textFunction = [](const LogChannelInfo::Ptr& row)
    { return ulvo::String::number(static_cast<int>(row->xcpValueSize)); };
    length.editorFunction =
        [editorMade](LogChannelInfo::Ptr& row, const ulvo::FieldTraitsEditorParams& params)
    {
        LogChannelInfo::Ptr channel = row;
        // Typed in decimal, matching the column's text, while the address and the extension use
        // hexadecimal for both.
        return announcedEditor(xcpUintCell(
                                   params, 10,
                                   [channel] { return static_cast<std::uint32_t>(channel->xcpValueSize); },
                                   [channel](std::uint32_t v) { channel->xcpValueSize = xcpLengthOf(v); }),
                               editorMade);
    };
    Column& extension = addColumn(ulvo::translate("Address Extension"));
    extension.alignment = kCanAlignCentre;
    extension.textFunction = [](const LogChannelInfo::Ptr& row) { return xcpHexText(row->xcpAddress2); };
    extension.editorFunction =
        [editorMade](LogChannelInfo::Ptr& row, const ulvo::FieldTraitsEditorParams& params)
    {
        LogChannelInfo::Ptr channel = row;
        return announcedEditor(xcpUintCell(
                                   params, 16, [channel] { return channel->xcpAddress2; },
                                   [channel](std::uint32_t v) { channel->xcpAddress2 = xcpExtensionOf(v); }),
                               editorMade);
    };
}

ulvo::String SetupXcpChannelTraits::getDisplayText(const LogChannelInfo::Ptr& row, int column) const
{
    return displayText(row, ulvo::ModelIndex(0, column), ulvo::RoleText);
}

} // namespace ryn
