/*
 * Shows a setup's maths sensors in a grid and lets them be edited in the cells, in the maths
 * editor or through the clipboard. The editor works on a SetupMathSensorItem, which writes
 * straight into the shared sensor and then reports to the page through changed(). Units and format
 * cells write to the sensor without an item and report with rowEdited(). The page caches one item
 * per sensor in m_items, makes it on demand in itemFor() and drops it in updateFromSetup() once
 * the sensor is no longer listed.
 */
#include "kvt_mathsensorspage.h"

#include "kvt_channelclipboard.h"
#include "kvt_mathspage.h"

#include "setup_editor.h"
#include "setup_textclipboard.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_textedit.h"

#include <algorithm>

namespace ryn
{
namespace
{

using EditorStyle = ulvo::gui::wx::GenericModelEditor::StyleFlags;
constexpr int kMathSensorsStyle = EditorStyle::kAddButton | EditorStyle::kRemoveButton |
                                  EditorStyle::kUpButton | EditorStyle::kDownButton | EditorStyle::kHeader |
                                  EditorStyle::kSorted | EditorStyle::kTypeToFind |
                                  EditorStyle::kEditOnTyping | EditorStyle::kPlainGrid;
const SetupSensorGridPage::Kind kMathSensorKind{LogSensorInfo::kKindMaths, L"Maths ", L"maths",
                                                L"SetupMathSensorsPage/grid"};

} // namespace

SetupMathSensorItem::SetupMathSensorItem(SetupMathSensorsPage* page, SensorRow sensor)
    : m_page(page), m_sensor(std::move(sensor))
{
}

SetupMathSensorItem::~SetupMathSensorItem() = default;

// The sensor takes the script through setMathFunction() and not by assignment to its field, as
// paste() does too.
void SetupMathSensorItem::setScript(const ulvo::String& script)
{
    m_script = script;
    m_sensor->setMathFunction(script);
    changed();
}

// The text is copied from the sensor on each call, so a script changed elsewhere is seen. The
// returned reference is to m_script, and its text changes with the next call or setScript().
const ulvo::String& SetupMathSensorItem::script()
{
    m_script = m_sensor->mathFunction;
    return m_script;
}

void SetupMathSensorItem::setName(const ulvo::String& name)
{
    if (m_sensor->name == name)
        return;
    m_sensor->name = name;
    changed();
}

void SetupMathSensorItem::setUnits(const ulvo::units::UnitID& units)
{
    if (m_sensor->unit == units)
        return;
    m_sensor->unit = units;
    changed();
}

std::pair<double, double> SetupMathSensorItem::range() const
{
    return {std::min(m_sensor->min, m_sensor->max), std::max(m_sensor->min, m_sensor->max)};
}

void SetupMathSensorItem::setRange(double first, double second)
{
    // The comparison is with the ordered range. A sensor that stores min 10 and max 0 reports (0,
    // 10), so setRange(0, 10) counts as no change and leaves the stored order alone.
    if (range() == std::pair(first, second))
        return;
    m_sensor->min = first;
    m_sensor->max = second;
    changed();
}

// Does not report the change itself, so that setResample() can alter the flag and the period and
// report both once.
void SetupMathSensorItem::setFlag(std::uint32_t flag, bool on)
{
    m_sensor->flags = on ? (m_sensor->flags | flag) : (m_sensor->flags & ~flag);
}

void SetupMathSensorItem::setAutoScale(bool autoScale)
{
    if (autoScale == this->autoScale())
        return;
    setFlag(LogSensorInfo::kAutoRange, autoScale);
    changed();
}

void SetupMathSensorItem::setResample(bool enabled, double period)
{
    if (enabled == resample() && m_sensor->resampleMs == period)
        return;
    setFlag(LogSensorInfo::kResample, enabled);
    m_sensor->resampleMs = period;
    changed();
}

void SetupMathSensorItem::setFormat(const ulvo::String& format)
{
    if (m_sensor->formatText == format)
        return;
    m_sensor->formatText = format;
    // The formatter is built from the text and has to be renewed whenever the text changes.
    m_sensor->updateFormatter();
    changed();
}

void SetupMathSensorItem::endChanges()
{
    // An unmatched end is ignored rather than opening the bracket for good.
    if (m_depth == 0)
        return;
    // Only the outermost end reports. With begin, begin, setName, end, end the depth runs 1, 2, 1,
    // 0, and the one report comes at 0. The depth is already 0 when changed() is called, so the
    // call reaches the page and is not held back again.
    if (--m_depth == 0 && m_pending)
    {
        m_pending = false;
        changed();
    }
}

void SetupMathSensorItem::changed()
{
    if (m_depth > 0)
    {
        m_pending = true;
        return;
    }
    // When the page has gone the sensor still has its new value; only the marking and the redraw
    // are left out.
    if (SetupMathSensorsPage* page = m_page.get())
    {
        page->markModified();
        page->endCellEdit();
    }
}

SetupMathSensorsPage::SetupMathSensorsPage(SetupEditor* editor)
    : SetupSensorGridPage(editor, kMathSensorKind, kMathSensorsStyle)
{
    // The columns have to be added in the order of the Column enum, because cellAction()
    // recognises the script column by kScript.
    addNameColumn(160);
    // Scripts run over several lines: they are edited in the maths editor.
    auto& script = rows().traits().addColumn(ulvo::translate("Script"));
    script.width = columnWidth(script.title, 160);
    script.textFunction = [](const SensorRow& row) { return row->mathFunction; };
    addTextColumn(
        "Units", 50, [](const LogSensorInfo& s) { return s.unit.unit; }, &SetupMathSensorsPage::setUnits);
    addTextColumn(
        "Format", 80, [](const LogSensorInfo& s) { return s.formatText; }, &SetupMathSensorsPage::setFormat);
    buildGrid();
    updateFromSetup();
}

SetupMathSensorsPage::~SetupMathSensorsPage() = default;

// Adds a column whose cells are read with text and, once edited, written with the page method set,
// which receives the row and the typed text.
void SetupMathSensorsPage::addTextColumn(const char* title, int width,
                                         ulvo::String (*text)(const LogSensorInfo&),
                                         void (SetupMathSensorsPage::*set)(int, const ulvo::String&))
{
    auto& column = rows().traits().addColumn(ulvo::translate(title));
    column.width = columnWidth(column.title, width);
    column.textFunction = [text](const SensorRow& row) { return text(*row); };
    column.editorFunction = [this, text, set](SensorRow& row,
                                              const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        // The row number is taken out now and captured by value, since params is only a reference
        // and the callback runs after this call has returned.
        const int at = params.index.row();
        return createTextEditor(params, text(*row),
                                [this, at, set](const ulvo::String& value) { (this->*set)(at, value); });
    };
}

// Adds the maths sensor table to those the base class names.
std::vector<ulvo::Model*> SetupMathSensorsPage::followingTables(LoggerSetupKvt& setup)
{
    std::vector<ulvo::Model*> tables = SetupSensorGridPage::followingTables(setup);
    tables.push_back(&setup.mathsSensors());
    return tables;
}

void SetupMathSensorsPage::updateFromSetup()
{
    // The base class has to refresh the rows first, as the clean-up below keeps just the items
    // whose sensors are in them.
    SetupSensorGridPage::updateFromSetup();
    // Items of sensors that left the page go; an open maths editor keeps its own.
    const auto& shown = rows().elements();
    std::erase_if(m_items, [&shown](const SetupMathSensorItemPtr& item)
                  { return std::find(shown.begin(), shown.end(), item->sensor()) == shown.end(); });
}

// A sensor must keep the same item while it is listed: showMathEditor() finds an open editor by
// the item's address, so a second item would bring up a second editor for the same sensor.
SetupMathSensorItemPtr SetupMathSensorsPage::itemFor(const SensorRow& sensor)
{
    const auto found =
        std::find_if(m_items.begin(), m_items.end(),
                     [&sensor](const SetupMathSensorItemPtr& item) { return item->sensor() == sensor; });
    if (found != m_items.end())
        return *found;
    return m_items.emplace_back(new SetupMathSensorItem(this, sensor));
}

// Gives an empty pointer when sensorAt() finds no sensor for the row, so callers need no range
// check of their own.
SetupMathSensorItemPtr SetupMathSensorsPage::itemAt(int row)
{
    LogSensorInfo* sensor = sensorAt(row);
    return sensor ? itemFor(rows().element(row)) : SetupMathSensorItemPtr();
}

void SetupMathSensorsPage::setUnits(int row, const ulvo::String& text)
{
    if (LogSensorInfo* sensor = sensorAt(row))
    {
        sensor->unit = ulvo::units::UnitID(text);
        rowEdited();
    }
}

void SetupMathSensorsPage::setFormat(int row, const ulvo::String& text)
{
    if (LogSensorInfo* sensor = sensorAt(row))
    {
        sensor->formatText = text;
        sensor->updateFormatter();
        rowEdited();
    }
}

void SetupMathSensorsPage::setScript(int row, const ulvo::String& text)
{
    // The item reports the change itself, so no rowEdited() is needed here, unlike in the two
    // setters above.
    if (const SetupMathSensorItemPtr item = itemAt(row))
        item->setScript(text);
}

void SetupMathSensorsPage::cellAction(int row, int column)
{
    if (column == kScript)
        editScript(row);
}

void SetupMathSensorsPage::editScript(int row)
{
    const SetupMathSensorItemPtr item = itemAt(row);
    if (!item)
        return;
    endCellEdit();
    showMathEditor(this, ulvo::translate("Edit Maths Sensor"), *item, kvtSetup());
}

void SetupMathSensorsPage::copy()
{
    std::vector<ChannelClipboardItem> items;
    for (const int row : selectedRows())
    {
        const SetupMathSensorItemPtr item = itemAt(row);
        if (!item)
            continue;
        ChannelClipboardItem& copied = items.emplace_back();
        copied.setAttribute(L"name", item->name());
        copied.setAttribute(L"units", item->units().toString());
        copied.setText(L"script", item->script());
    }
    // With nothing to copy, the clipboard keeps what it had.
    if (!items.empty())
        clipboard().setText(ChannelClipboard::write(mathsClipboardFormat(), items));
}

void SetupMathSensorsPage::paste()
{
    ChannelClipboard::Content content;
    try
    {
        content = ChannelClipboard::read(clipboard().text().value_or(ulvo::String()), mathsClipboardFormat());
    }
    catch (const ChannelClipboardRefused&)
    {
        // Nothing of a refused text is pasted.
        return;
    }
    const std::vector<int> selected = selectedRows();
    // New rows go in front of the first selected row, or at the end without a selection. With row
    // 3 selected, three records land in rows 3, 4 and 5, because the position advances with each
    // insert.
    int at = selected.empty() ? rows().count() : selected.front();
    // The records go straight into their sensors: the setup is marked modified once, below.
    const auto pasteOne = [&](const ulvo::String& name, const ulvo::String& units, const ulvo::String& script)
    {
        SensorRow sensor = newSensor();
        sensor->name = name;
        sensor->unit = ulvo::units::UnitID(units);
        sensor->setMathFunction(script);
        insertSensor(at++, sensor);
    };
    const bool inserted =
        insertInOneGo(
            [&]
            {
                for (const ChannelClipboardItem& copied : content.items)
                    pasteOne(copied.attribute(L"name"), copied.attribute(L"units"), copied.text(L"script"));
                // A plain list of names gives sensors with empty units and an empty script.
                for (const ulvo::String& name : content.names)
                    pasteOne(name, ulvo::String(), ulvo::String());
                // The count of records is handed back through insertInOneGo(), and zero leaves the
                // setup unmarked.
                return content.items.size() + content.names.size();
            }) > 0;
    endCellEdit();
    if (inserted)
    {
        markModified();
        editor()->updateStatusText();
    }
}

} // namespace ryn
