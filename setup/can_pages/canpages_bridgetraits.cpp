#include "canpages_bridgetraits.h"

#include "canpages_bridgeeditors.h"
#include "canpages_cellstyle.h"
#include "canpages_cellvalue.h"
#include "canpages_pagekeys.h"

#include "ulvo_gui_wx_canidedit.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_fielddelegates.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

using Column = ulvo::FieldTraitsColumn<CanBridgeItem>;
using ByteCombo = ulvo::gui::wx::DataBoundComboBox<unsigned char>;

// Selecting applies and keeps the box open; Enter applies what is selected and closes it.
wxWindow* byteChoice(const CanBridgeCellsGuard& guard, CanBridgeItem& row,
                     const ulvo::FieldTraitsEditorParams& params, bool endian)
{
    auto* box = new ByteCombo(params.parent, wxCB_READONLY | wxBORDER_NONE);
    if (endian)
    {
        for (unsigned char order = 0; order < 4; ++order)
            box->Append(canBridgeByteOrderText(order), order);
        if (!box->selectValue(row.byteOrder()))
            box->selectValue(0);
    }
    else
    {
        box->Append(L"1", 1);
        box->Append(L"2", 2);
        if (!box->selectValue(row.length()))
            box->selectValue(1);
    }
    const auto setter = endian ? &CanBridgeItem::setByteOrder : &CanBridgeItem::setLength;
    const auto changed = canBridgeApply<unsigned char>(guard, row, setter, false);
    const auto committed = canBridgeApply<unsigned char>(guard, row, setter, true);
    box->dataChanged.connect(box, [changed](unsigned char value) { changed(value); });
    box->enterPressed.connect(box, [box, committed] { committed(box->value()); });
    followPageKeys(box);
    return box;
}

template<class Editor, class Setter>
wxWindow* compoundEditor(const CanBridgeCellsGuard& guard, Editor* editor, const CanBridgeItem& row,
                         Setter setter)
{
    using Value = decltype(editor->value());
    const auto changed = canBridgeApply<Value>(guard, row, setter, false);
    const auto committed = canBridgeApply<Value>(guard, row, setter, true);
    editor->valueChanged->connect(editor, [changed](const Value& value) { changed(value); });
    editor->valueCommitted->connect(editor, [committed](const Value& value) { committed(value); });
    followPageKeys(editor);
    return editor;
}

ulvo::String slaveText(const CanBridgeCellsGuard& guard, const CanBridgeItem& row)
{
    const ICanBridgeCells* cells = guard.get();
    const ulvo::String id = ulvo::formatCanId(row.slaveCanId(), cells ? cells->bridgeCanIdStyle() : 0);
    return row.isCcp() ? id + ulvo::String(L": %0").arg(static_cast<int>(row.station())) : id;
}

} // namespace

SetupCanBridgeTraits::SetupCanBridgeTraits(ICanBridgeCells* cells, ulvo::GuardedObject* alive)
{
    m_guard.cells = cells;
    m_guard.alive = alive;
    addColumns();
}

void SetupCanBridgeTraits::setCcpHeader(bool ccp)
{
    if (columns().empty())
        return;
    columns()[kSlaveId].title = ccp ? ulvo::translate("Slave ID : Station") : ulvo::translate("Slave ID");
}

ulvo::String SetupCanBridgeTraits::getDisplayText(const CanBridgeItem& row, int column) const
{
    return displayText(row, ulvo::ModelIndex(0, column), ulvo::RoleText);
}

void SetupCanBridgeTraits::addColumns()
{
    const CanBridgeCellsGuard guard = m_guard;
    Column& slave = addColumn(ulvo::translate("Slave ID"));
    slave.tooltip = ulvo::translate("CAN ID of the Slave, for CCP the station ID can also be specified.");
    slave.textFunction = [guard](const CanBridgeItem& row) { return slaveText(guard, row); };
    slave.editorFunction = [guard](CanBridgeItem& row,
                                   const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        ICanBridgeCells* cells = guard.get();
        if (!cells)
            return nullptr;
        if (row.isCcp())
            return compoundEditor(
                guard, new CcpSlaveIdEditor(params.parent, row.slaveId(), cells->bridgeCanIdStyle()), row,
                &CanBridgeItem::setSlaveId);
        CanBridgeItem item = row;
        auto value = std::make_shared<CellValue<ulvo::CanId>>([item] { return item.slaveCanId(); },
                                                              [item, guard](const ulvo::CanId& id) mutable
                                                              {
                                                                  if (ICanBridgeCells* live = guard.get();
                                                                      live && item.isLive())
                                                                  {
                                                                      item.setSlaveCanId(id);
                                                                      live->bridgeValueApplied(false);
                                                                  }
                                                              });
        wxWindow* edit =
            ulvo::FieldDelegates::createCanIdEditor(value, params, cells->bridgeCanIdStyle(), kCanCellStyle);
        followPageKeys(edit);
        return edit;
    };
    Column& name = addColumn(ulvo::translate("Name"));
    name.textFunction = [](const CanBridgeItem& row) { return row.name(); };
    name.editorFunction = [guard](CanBridgeItem& row, const ulvo::FieldTraitsEditorParams& params)
    {
        CanBridgeItem item = row;
        auto value = std::make_shared<CellValue<ulvo::String>>([item] { return item.name(); },
                                                               [item, guard](const ulvo::String& text) mutable
                                                               {
                                                                   ICanBridgeCells* cells = guard.get();
                                                                   if (!cells || !item.isLive())
                                                                       return;
                                                                   item.setName(text);
                                                                   cells->bridgeValueApplied(false);
                                                               });
        wxWindow* edit = ulvo::FieldDelegates::createStringEditor(value, params, kCanCellStyle);
        followPageKeys(edit);
        return edit;
    };
    Column& address = addColumn(ulvo::translate("Address"));
    address.tooltip = ulvo::translate("Address : Extension");
    address.textFunction = [](const CanBridgeItem& row)
    { return canBridgeAddressText(row.extendedAddress()); };
    address.editorFunction = [guard](CanBridgeItem& row, const ulvo::FieldTraitsEditorParams& params)
    {
        return compoundEditor(guard, new XcpExtendedAddressEditor(params.parent, row.extendedAddress()), row,
                              &CanBridgeItem::setAddress);
    };
    Column& length = addColumn(ulvo::translate("Length"));
    length.textFunction = [](const CanBridgeItem& row)
    { return ulvo::String::number(static_cast<int>(row.length())); };
    length.editorFunction = [guard](CanBridgeItem& row, const ulvo::FieldTraitsEditorParams& params)
    { return byteChoice(guard, row, params, false); };
    Column& output = addColumn(ulvo::translate("Output Scale"));
    output.textFunction = [](const CanBridgeItem& row) { return canBridgeScaleText(row.outputScale()); };
    output.editorFunction = [guard](CanBridgeItem& row, const ulvo::FieldTraitsEditorParams& params)
    {
        return compoundEditor(guard, new LinearScaleEditor(params.parent, row.outputScale()), row,
                              &CanBridgeItem::setOutputScale);
    };
    Column& source = addColumn(ulvo::translate("Source"));
    source.textFunction = [guard](const CanBridgeItem& row)
    {
        const ICanBridgeCells* cells = guard.get();
        return cells ? cells->sourceText(row) : ulvo::String();
    };
    source.editorFunction = [guard](CanBridgeItem& row,
                                    const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        ICanBridgeCells* cells = guard.get();
        return cells ? cells->createSourceEditor(row, params) : nullptr;
    };
    Column& sourceScale = addColumn(ulvo::translate("Source Scale"));
    sourceScale.textFunction = [](const CanBridgeItem& row) { return canBridgeScaleText(row.sourceScale()); };
    sourceScale.editorFunction = [guard](CanBridgeItem& row, const ulvo::FieldTraitsEditorParams& params)
    {
        return compoundEditor(guard, new LinearScaleEditor(params.parent, row.sourceScale()), row,
                              &CanBridgeItem::setSourceScale);
    };
    Column& endian = addColumn(ulvo::translate("Endian"));
    endian.textFunction = [](const CanBridgeItem& row) { return canBridgeByteOrderText(row.byteOrder()); };
    endian.editorFunction = [guard](CanBridgeItem& row, const ulvo::FieldTraitsEditorParams& params)
    { return byteChoice(guard, row, params, true); };
}

} // namespace ryn
