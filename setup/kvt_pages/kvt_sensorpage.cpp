#include "kvt_sensorpage.h"

#include "kvt_channelclipboard.h"
#include "kvt_gridpage.h"
#include "kvt_loggerfields.h"

#include "setup_editor.h"
#include "setup_textclipboard.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"

#include <algorithm>

namespace ryn
{
namespace
{

constexpr int kHeaderRoom = 20;

const ChannelClipboardFormat& sensorFormat(const wchar_t* list)
{
    static const std::vector<ulvo::String> kAttributes = {
        L"name", L"size", L"bitmask", L"min", L"max", L"signed", L"m", L"c", L"rm", L"rc", L"format_str"};
    static std::vector<ChannelClipboardFormat> formats;
    for (const ChannelClipboardFormat& format : formats)
        if (format.listName == list)
            return format;
    formats.push_back({list, L"sensor", kAttributes, {}, {L"endian_swap"}});
    return formats.back();
}

ChannelClipboardItem copiedSensor(const LogSensorInfo& sensor)
{
    ChannelClipboardItem item;
    item.setAttribute(L"name", sensor.name);
    item.setAttribute(L"size", ulvo::String::number(sensor.size));
    item.setAttribute(L"bitmask", ulvo::String::number(static_cast<unsigned long long>(sensor.bitmask)));
    item.setAttribute(L"min", exactRealText(sensor.min));
    item.setAttribute(L"max", exactRealText(sensor.max));
    item.setAttribute(L"signed", sensor.isSigned() ? L"1" : L"0");
    item.setAttribute(L"m", exactRealText(sensor.scaling.a().toDouble()));
    item.setAttribute(L"c", exactRealText(sensor.scaling.b().toDouble()));
    item.setAttribute(L"rm", exactRealText(sensor.scaling.c().toDouble()));
    item.setAttribute(L"rc", exactRealText(sensor.scaling.d().toDouble()));
    item.setAttribute(L"format_str", sensor.formatText);
    // Only a sensor with a byte-order choice says which.
    if (sensor.flags & LogSensorInfo::kEndianGiven)
        item.setAttribute(L"endian_swap", (sensor.flags & LogSensorInfo::kEndianSwap) ? L"1" : L"0");
    return item;
}

double realOr(const ChannelClipboardItem& item, const wchar_t* name, double fallback)
{
    return parseReal(item.attribute(name)).value_or(fallback);
}

void fillPastedSensor(LogSensorInfo& sensor, const ChannelClipboardItem& item)
{
    sensor.name = item.attribute(L"name");
    if (const auto size = parseDecimalDigits(item.attribute(L"size")))
    {
        sensor.size = static_cast<std::int32_t>(std::min<std::uint64_t>(*size, 8));
        // A one-byte sample is the low byte.
        if (sensor.size == 1)
            sensor.byteSelect = 1;
    }
    sensor.bitmask = parseDecimalDigits(item.attribute(L"bitmask")).value_or(0);
    sensor.min = realOr(item, L"min", 0.0);
    sensor.max = realOr(item, L"max", 0.0);
    sensor.setSigned(item.attribute(L"signed") == L"1");
    sensor.scaling = ulvocom::RationalFunction::fromCoefficients(
        ulvocom::Var::fromDouble(realOr(item, L"m", 1.0)), ulvocom::Var::fromDouble(realOr(item, L"c", 0.0)),
        ulvocom::Var::fromDouble(realOr(item, L"rm", 0.0)),
        ulvocom::Var::fromDouble(realOr(item, L"rc", 1.0)));
    sensor.formatText = item.attribute(L"format_str");
    sensor.updateFormatter();
    const bool given = std::any_of(item.attributes.begin(), item.attributes.end(),
                                   [](const auto& attribute) { return attribute.first == L"endian_swap"; });
    const ulvo::String swap = item.attribute(L"endian_swap");
    sensor.flags &= ~(LogSensorInfo::kEndianGiven | LogSensorInfo::kEndianSwap);
    if (given)
        sensor.flags |= LogSensorInfo::kEndianGiven | (swap == L"1" ? LogSensorInfo::kEndianSwap : 0);
}

} // namespace

SetupSensorGridPage::SetupSensorGridPage(SetupEditor* editor, const Kind& kind, int style)
    : SetupPageKvt(editor), m_kind(kind), m_style(style)
{
}

// The grid releases its cell editor through this page's model: it goes first.
SetupSensorGridPage::~SetupSensorGridPage()
{
    DestroyChildren();
}

void SetupSensorGridPage::buildGrid()
{
    buildGridEditor(*this, m_editor, m_rows, &m_rows, m_style);
    m_rows.traits().applyColumnWidths(*grid());
    if (m_kind.bit == 0)
        return;
    m_editor.setCellRenderer(
        ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(new ulvo::ModelTraitsRenderer<SensorRowModel>(m_rows)));
    connectMultiSelection(grid()->selectionChanged, *grid());
    connectGridSelection(*this, *grid());
    grid()->Bind(wxEVT_KEY_DOWN,
                 [this](wxKeyEvent& event)
                 {
                     const int key = event.GetKeyCode();
                     if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_F2)
                         grid()->editCurrentCell(true);
                     else
                         event.Skip();
                 });
    connectButtons();
}

void SetupSensorGridPage::connectButtons()
{
    const auto replace = [this](ulvo::gui::wx::Button* button, std::function<void()> action)
    {
        if (!button)
            return;
        button->clicked.disconnectReceiver(button);
        button->clicked.connect(this, std::move(action));
    };
    replace(m_editor.addButton(), [this] { addSensor(); });
    replace(m_editor.removeButton(), [this] { removeSelectedSensors(); });
    replace(m_editor.upButton(), [this] { moveSelectedUp(); });
    replace(m_editor.downButton(), [this] { moveSelectedDown(); });
}

void SetupSensorGridPage::addNameColumn(int width)
{
    auto& name = m_rows.traits().addColumn(ulvo::translate("Name"));
    name.width = columnWidth(name.title, width);
    name.textFunction = [](const SensorRow& row) { return row->name; };
    name.editorFunction = [this](SensorRow&, const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        const int row = params.index.row();
        LogSensorInfo* sensor = sensorAt(row);
        return createTextEditor(params, sensor ? sensor->name : ulvo::String(),
                                [this, row](const ulvo::String& text) { setName(row, text); });
    };
}

ulvo::gui::wx::TextEdit*
SetupSensorGridPage::createTextEditor(const ulvo::FieldTraitsEditorParams& params, const ulvo::String& text,
                                      std::function<void(const ulvo::String&)> setter)
{
    ulvo::gui::wx::installEditorWindowDisposer();
    auto* edit = new ulvo::gui::wx::TextEdit(params.parent, text, wxBORDER_NONE);
    edit->SelectAll();
    edit->valueChanged.connect(edit, std::move(setter));
    edit->enterPressed.connect(this, [this] { endCellEdit(); });
    addRowKeys(edit, grid());
    return edit;
}

void SetupSensorGridPage::updateFromSetup()
{
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup)
        return;
    const std::vector<ulvo::Model*> tables = {&setup->outputs(), &setup->maths()};
    if (m_kind.bit != 0)
        detachTableModels(m_rows, tables);
    endCellEdit();
    std::vector<SensorRow> rows;
    for (std::size_t i = 0; i < setup->sensorCount(); ++i)
    {
        SensorRow sensor = setup->sensorAt(i);
        if (sensor && (m_kind.bit == 0 || (sensor->flags & m_kind.bit) != 0))
            rows.push_back(std::move(sensor));
    }
    m_rows.assign(rows);
    // Renamed sensors show at once in the outputs and maths channels.
    if (m_kind.bit != 0)
        attachTableModels(m_rows, tables);
}

void SetupSensorGridPage::loadState()
{
    loadGridState(m_editor, m_kind.gridKey);
}

void SetupSensorGridPage::saveState()
{
    saveGridState(m_editor, m_kind.gridKey);
}

void SetupSensorGridPage::endCellEdit()
{
    m_editor.endEdit();
    m_rows.notifyAllChanged();
}

ulvo::String SetupSensorGridPage::newSensorName() const
{
    std::vector<ulvo::String> names;
    for (const SensorRow& row : m_rows.elements())
        names.push_back(row->name);
    return ryn::newSensorName(m_kind.namePrefix, names);
}

SensorRow SetupSensorGridPage::addSensor()
{
    SensorRow sensor(new LogSensorInfo());
    sensor->flags |= m_kind.bit;
    sensor->name = newSensorName();
    prepareNewSensor(*sensor);
    m_rows.append(sensor);
    kvtSetup()->addSensor(sensor);
    markModified();
    return sensor;
}

SensorRow SetupSensorGridPage::insertSensorAt(int row)
{
    const int count = m_rows.count();
    SensorRow sensor = addSensor();
    LoggerSetupKvt& setup = *kvtSetup();
    // Moved one place at a time, so that the setup's order follows the page's.
    for (int at = count; at > std::max(row, 0); --at)
    {
        ulvo::ModelSelection moving;
        moving.add(ulvo::ModelIndex(at, -1));
        m_rows.moveRows(moving, -1);
        setup.moveSensor(sensor, -1);
    }
    return sensor;
}

std::vector<int> SetupSensorGridPage::selectedRows()
{
    std::vector<int> rows = grid()->selectionForModel(&m_rows).rows();
    std::erase_if(rows, [this](int row) { return row < 0 || row >= m_rows.count(); });
    return rows;
}

void SetupSensorGridPage::removeSelectedSensors()
{
    std::vector<SensorRow> removing;
    for (const int row : selectedRows())
        removing.push_back(m_rows.element(row));
    if (removing.empty())
        return;
    endCellEdit();
    LoggerSetupKvt& setup = *kvtSetup();
    for (const SensorRow& sensor : removing)
    {
        setup.removeSensor(sensor);
        const auto& elements = m_rows.elements();
        const auto found = std::find(elements.begin(), elements.end(), sensor);
        if (found != elements.end())
            m_rows.removeAt(static_cast<int>(found - elements.begin()));
    }
    markModified();
    editor()->updateStatusText();
}

void SetupSensorGridPage::moveSelectedUp()
{
    moveSelected(-1);
}

void SetupSensorGridPage::moveSelectedDown()
{
    moveSelected(1);
}

void SetupSensorGridPage::moveSelected(int direction)
{
    std::vector<SensorRow> moving;
    for (const int row : selectedRows())
        moving.push_back(m_rows.element(row));
    // A block moving down moves its last row first.
    if (direction > 0)
        std::reverse(moving.begin(), moving.end());
    LoggerSetupKvt& setup = *kvtSetup();
    for (const SensorRow& sensor : moving)
    {
        if (!setup.moveSensor(sensor, direction))
            break;
        markModified();
    }
}

void SetupSensorGridPage::setName(int row, const ulvo::String& name)
{
    if (LogSensorInfo* sensor = sensorAt(row))
    {
        sensor->name = name;
        rowEdited();
    }
}

LogSensorInfo* SetupSensorGridPage::sensorAt(int row)
{
    return row >= 0 && row < m_rows.count() ? m_rows.element(row).get() : nullptr;
}

void SetupSensorGridPage::rowEdited()
{
    m_rows.notifyAllChanged();
    markModified();
}

int SetupSensorGridPage::columnWidth(const ulvo::String& title, int width) const
{
    // Never narrower than the header with room for the sort mark.
    return std::max(FromDIP(width), GetTextExtent(title).GetWidth() + FromDIP(kHeaderRoom));
}

void SetupSensorGridPage::addRealColumn(const char* title, int width,
                                        std::function<double(const LogSensorInfo&)> get,
                                        std::function<void(int, const ulvo::String&)> set)
{
    auto& column = m_rows.traits().addColumn(ulvo::translate(title));
    column.width = columnWidth(column.title, width);
    column.textFunction = [get](const SensorRow& row) { return ulvo::toString(get(*row)); };
    column.editorFunction = [this, get, set](SensorRow& row,
                                             const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        const int at = params.index.row();
        ulvo::gui::wx::TextEdit* edit = createTextEditor(
            params, ulvo::toString(get(*row)), [at, set](const ulvo::String& text) { set(at, text); });
        edit->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::DoubleValidator()));
        return edit;
    };
}

void SetupSensorGridPage::editReal(int row, const ulvo::String& text,
                                   const std::function<void(LogSensorInfo&, double)>& write)
{
    LogSensorInfo* sensor = sensorAt(row);
    if (!sensor)
        return;
    const std::optional<double> value = text.empty() ? std::optional<double>(0.0) : parseReal(text);
    if (!value)
        return;
    write(*sensor, *value);
    rowEdited();
}

void SetupSensorGridPage::addChoiceColumn(const char* title, int width,
                                          std::function<std::vector<ulvo::String>()> choices,
                                          std::function<int(const LogSensorInfo&)> current,
                                          std::function<void(int, int)> set)
{
    auto& column = m_rows.traits().addColumn(ulvo::translate(title));
    column.width = columnWidth(column.title, width);
    column.textFunction = [choices, current](const SensorRow& row)
    {
        const std::vector<ulvo::String> texts = choices();
        const int at = current(*row);
        return at >= 0 && at < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(at)]
                                                              : ulvo::String::number(at);
    };
    column.editorFunction = [this, choices, current,
                             set](SensorRow& row, const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        ulvo::gui::wx::installEditorWindowDisposer();
        auto* box = new ulvo::gui::wx::DataBoundComboBox<int>(params.parent, wxCB_READONLY | wxBORDER_NONE);
        const std::vector<ulvo::String> texts = choices();
        for (std::size_t i = 0; i < texts.size(); ++i)
            box->Append(texts[i], static_cast<int>(i));
        box->selectValue(current(*row));
        const int at = params.index.row();
        box->dataChanged.connect(this, [at, set](int choice) { set(at, choice); });
        box->enterPressed.connect(this, [this] { endCellEdit(); });
        return box;
    };
}

TextClipboard& SetupSensorGridPage::clipboard()
{
    return m_clipboard ? *m_clipboard : TextClipboard::system();
}

bool SetupSensorGridPage::canCopy()
{
    return m_kind.clipboardList && !selectedRows().empty();
}

bool SetupSensorGridPage::canPaste()
{
    return m_kind.clipboardList && clipboard().hasText();
}

void SetupSensorGridPage::copy()
{
    if (!m_kind.clipboardList)
        return;
    std::vector<ChannelClipboardItem> items;
    for (const int row : selectedRows())
        items.push_back(copiedSensor(*m_rows.element(row)));
    if (!items.empty())
        clipboard().setText(ChannelClipboard::write(sensorFormat(m_kind.clipboardList), items));
}

void SetupSensorGridPage::paste()
{
    if (!m_kind.clipboardList)
        return;
    const std::optional<ulvo::String> text = clipboard().text();
    if (!text)
        return;
    ChannelClipboard::Content content;
    try
    {
        // Everything is read and checked before the first sensor is made.
        content = ChannelClipboard::read(*text, sensorFormat(m_kind.clipboardList));
    }
    catch (const ChannelClipboardRefused&)
    {
        return;
    }
    const std::vector<int> selected = selectedRows();
    int at = selected.empty() ? m_rows.count() : selected.front();
    std::size_t added = 0;
    if (content.form == ChannelClipboard::Form::Rows)
        for (const ChannelClipboardItem& item : content.items)
        {
            fillPastedSensor(*insertSensorAt(at++), item);
            ++added;
        }
    else if (content.form == ChannelClipboard::Form::Names)
        for (const ulvo::String& name : content.names)
        {
            insertSensorAt(at++)->name = name;
            ++added;
        }
    endCellEdit();
    if (added > 0)
    {
        markModified();
        editor()->updateStatusText();
    }
}

} // namespace ryn
