/*
 * Shows the sensors of one kind from a logger setup in a grid, or all of them when the kind's bit
 * is 0, and carries edits back to the setup. updateFromSetup() fills m_rows with references to the
 * setup's own sensors, so a cell setter that changes a row changes the setup too; adding and
 * removing must be done in both places. The column helpers have to run before buildGrid(), which
 * applies the widths and connects keys, clicks and buttons. Field setters find their sensor with
 * sensorAt() and finish in rowEdited(), which refreshes the grid and marks the setup as modified.
 */
#include "kvt_sensorpage.h"

#include "kvt_channelclipboard.h"
#include "kvt_gridpage.h"
#include "kvt_loggerfields.h"

#include "setup_editor.h"
#include "setup_textclipboard.h"
#include "vmf_loggersetupkvt.h"

#include "log_sensortexts.h"

#include "ulvo_archive.h"
#include "ulvo_exception.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"
#include "ulvo_signal.h"

#include <algorithm>

namespace ryn
{
namespace
{

// Unscaled pixels; columnWidth() converts them with FromDIP().
constexpr int kHeaderRoom = 20;

// Names one record in the clipboard text. copy() and paste() must use the same word, or a page
// could not read its own copies.
const wchar_t* const kSensorItem = L"sensor";

// Builds a new function with one coefficient replaced: a when which is 0, otherwise b. The
// coefficients c and d are passed on unchanged, so editing a multiplier or an offset keeps the
// rest of the scaling.
ulvocom::RationalFunction withCoefficient(const ulvocom::RationalFunction& scaling, int which, double value)
{
    ulvocom::Var a = scaling.a();
    ulvocom::Var b = scaling.b();
    (which == 0 ? a : b) = ulvocom::Var::fromDouble(value);
    return ulvocom::RationalFunction::fromCoefficients(a, b, scaling.c(), scaling.d());
}

// The field numbers are those of RealField and of the titles in addRealColumn(): 0 and 1 are
// coefficients of the scaling, 2 is the minimum and anything else the maximum. writeRealField()
// must use the same numbering, or a cell would show one field and change another.
double realField(const LogSensorInfo& sensor, int field)
{
    switch (field)
    {
    case 0:
        return sensor.scaling.a().toDouble();
    case 1:
        return sensor.scaling.b().toDouble();
    case 2:
        return sensor.min;
    default:
        return sensor.max;
    }
}

void writeRealField(LogSensorInfo& sensor, int field, double value)
{
    // Fields 0 and 1 double as the coefficient number that withCoefficient() expects.
    if (field < 2)
        sensor.scaling = withCoefficient(sensor.scaling, field, value);
    else if (field == 2)
        sensor.min = value;
    else
        sensor.max = value;
}

} // namespace

SetupSensorGridPage::SetupSensorGridPage(SetupEditor* editor, const Kind& kind, int style)
    : SetupPageKvt(editor), m_kind(kind), m_style(style)
{
}

// The grid releases its cell editor through this page's model: it goes first.
SetupSensorGridPage::~SetupSensorGridPage()
{
    // Left to the base class, the children would be destroyed after m_rows, which is a member of
    // this class and gone by then.
    DestroyChildren();
}

// Takes the widths from the columns present at this moment, so they have to be added beforehand. A
// kind whose bit is 0 gets the grid and its widths only and returns before the renderer, the
// selection, the keys and the buttons are set up.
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
    grid()->viewport()->Bind(wxEVT_KEY_DOWN, &SetupSensorGridPage::onGridKey, this);
    grid()->doubleClicked.connect(this,
                                  [this](const ulvo::ModelIndex& index)
                                  {
                                      // A check box has toggled on the clicks already.
                                      const ulvo::Model* shown = grid()->model();
                                      if (shown && (shown->flags(index) & ulvo::ItemCheckable))
                                          return;
                                      // The grid reports the row as shown, while cellAction()
                                      // expects a row of m_rows.
                                      cellAction(pageRow(index), index.column());
                                  });
    connectButtons();
}

// Return, keypad Enter and F2 open the cell's editor and then run the cell action; Space runs the
// action alone.
void SetupSensorGridPage::onGridKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool opens = key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_F2;
    if (!opens && key != WXK_SPACE)
    {
        // Other keys are passed on, so that the grid still handles arrows and the like.
        event.Skip();
        return;
    }
    const ulvo::ModelIndex current = grid()->selection().current();
    if (opens)
        grid()->editCurrentCell(true);
    cellAction(pageRow(current), current.column());
}

// The grid may show the rows through another model, in another order, so the index is mapped back
// to m_rows. Without a model or a valid index the result is -1, for which sensorAt() returns null.
int SetupSensorGridPage::pageRow(const ulvo::ModelIndex& shown) const
{
    const ulvo::Model* model = grid()->model();
    return model && shown.isValid() ? model->mapToModel(shown, &m_rows).row() : -1;
}

void SetupSensorGridPage::connectButtons()
{
    const auto replace = [this](ulvo::gui::wx::Button* button, std::function<void()> action)
    {
        if (!button)
            return;
        // Handlers registered with the button itself as receiver go first, otherwise one click
        // would run them as well as the page's action.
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
    // The sensor is looked up by row number when the editor opens; if the row no longer exists the
    // edit starts empty, and setName() then ignores what is typed.
    name.editorFunction = [this](SensorRow&, const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        const int row = params.index.row();
        LogSensorInfo* sensor = sensorAt(row);
        return createTextEditor(params, sensor ? sensor->name : ulvo::String(),
                                [this, row](const ulvo::String& text) { setName(row, text); });
    };
}

// The text is put in and selected before valueChanged is connected, so opening the cell does not
// call the setter, and the first key typed replaces the old value. Return goes through
// endCellEditOnReturn(), which also refreshes the rows.
ulvo::gui::wx::TextEdit*
SetupSensorGridPage::createTextEditor(const ulvo::FieldTraitsEditorParams& params, const ulvo::String& text,
                                      std::function<void(const ulvo::String&)> setter)
{
    ulvo::gui::wx::installEditorWindowDisposer();
    auto* edit = new ulvo::gui::wx::TextEdit(params.parent, text, wxBORDER_NONE);
    edit->SelectAll();
    edit->valueChanged.connect(edit, std::move(setter));
    edit->enterPressed.connect(this, [this] { endCellEditOnReturn(); });
    addRowKeys(edit, grid());
    return edit;
}

// The order matters: the other tables are detached, the open edit ends while its row number still
// fits, the rows are replaced, and only then are the tables attached again. Without a setup the
// page keeps the rows it has.
void SetupSensorGridPage::updateFromSetup()
{
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup)
        return;
    const std::vector<ulvo::Model*> tables = followingTables(*setup);
    if (m_kind.bit != 0)
        detachTableModels(m_rows, tables);
    endCellEdit();
    std::vector<SensorRow> rows;
    for (std::size_t i = 0; i < setup->sensorCount(); ++i)
    {
        SensorRow sensor = setup->sensorAt(i);
        // Empty references are skipped, and with a bit given only sensors that carry it are taken,
        // so row numbers here generally differ from positions in the setup.
        if (sensor && (m_kind.bit == 0 || (sensor->flags & m_kind.bit) != 0))
            rows.push_back(std::move(sensor));
    }
    m_rows.assign(rows);
    // Renamed sensors show at once in the outputs and maths channels.
    if (m_kind.bit != 0)
        attachTableModels(m_rows, tables);
}

std::vector<ulvo::Model*> SetupSensorGridPage::followingTables(LoggerSetupKvt& setup)
{
    return {&setup.outputs(), &setup.maths()};
}

// Reads the state under the same key that saveState() writes; two kinds sharing a key would share
// their state.
void SetupSensorGridPage::loadState()
{
    loadGridState(m_editor, m_kind.gridKey);
}

void SetupSensorGridPage::saveState()
{
    saveGridState(m_editor, m_kind.gridKey);
}

// The rows are notified after the edit has ended, so that the cells are drawn again with the
// values it left behind.
void SetupSensorGridPage::endCellEdit()
{
    m_editor.endEdit();
    m_rows.notifyAllChanged();
}

void SetupSensorGridPage::endCellEditOnReturn()
{
    m_editor.endEditOnReturn();
    m_rows.notifyAllChanged();
}

ulvo::String SetupSensorGridPage::newSensorName() const
{
    std::vector<ulvo::String> names;
    for (const SensorRow& row : m_rows.elements())
        names.push_back(row->name);
    // The ryn:: is needed: inside the class the plain name would find this member and not the free
    // function. The names handed over are those of this page's rows, at the time of the call.
    return ryn::newSensorName(m_kind.namePrefix, names);
}

// Makes a sensor that belongs to neither the rows nor the setup yet and has no generated name; the
// callers see to both. prepareNewSensor() runs after the kind's bit is set and can rely on it.
SensorRow SetupSensorGridPage::newSensor()
{
    SensorRow sensor(new LogSensorInfo());
    // updateFromSetup() filters by this bit, so a sensor without it would drop out of the page at
    // the next refresh.
    sensor->flags |= m_kind.bit;
    prepareNewSensor(*sensor);
    return sensor;
}

SensorRow SetupSensorGridPage::addSensor()
{
    SensorRow sensor = newSensor();
    // Named before it is inserted, so that its own name is not among those the new one is compared
    // with.
    sensor->name = newSensorName();
    insertSensor(m_rows.count(), sensor);
    markModified();
    return sensor;
}

// Works like addSensor() but at a given row; paste() uses it for plain names and overwrites the
// generated name.
SensorRow SetupSensorGridPage::insertSensorAt(int row)
{
    SensorRow sensor = newSensor();
    sensor->name = newSensorName();
    insertSensor(row, sensor);
    markModified();
    return sensor;
}

// Appends the sensor to both lists and then moves it up to its row. With five rows and row 2 it
// starts at index 5 and takes three steps, to 4, 3 and 2. A row at or past the end leaves it last,
// and a negative one counts as 0. It does not mark the setup as modified; that is left to the
// callers.
SensorRow SetupSensorGridPage::insertSensor(int row, SensorRow sensor)
{
    const int count = m_rows.count();
    m_rows.append(sensor);
    LoggerSetupKvt& setup = *kvtSetup();
    setup.addSensor(sensor);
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

// Row numbers of m_rows, whatever order the grid shows. Those outside the list are dropped, so
// callers can pass each result straight to element().
std::vector<int> SetupSensorGridPage::selectedRows()
{
    std::vector<int> rows = grid()->selectionForModel(&m_rows).rows();
    std::erase_if(rows, [this](int row) { return row < 0 || row >= m_rows.count(); });
    return rows;
}

// The sensors are collected before anything is removed, because row numbers shift: with rows 1 and
// 3 selected, the second sensor stands at row 2 once the first has gone.
void SetupSensorGridPage::removeSelectedSensors()
{
    std::vector<SensorRow> removing;
    for (const int row : selectedRows())
        removing.push_back(m_rows.element(row));
    if (removing.empty())
        return;
    // An open editor holds the number of its row, so it has to be closed before that row can
    // disappear.
    endCellEdit();
    LoggerSetupKvt& setup = *kvtSetup();
    for (const SensorRow& sensor : removing)
    {
        setup.removeSensor(sensor);
        const auto& elements = m_rows.elements();
        // The row is searched for again by the sensor itself, since earlier removals may have
        // moved it.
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

// Moving rows 1 and 2 down starts with row 2, which frees its place for row 1. Starting with row 1
// would swap the two, and the second move would swap them back.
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
        // Once the setup refuses a move the rest stay where they are. Otherwise, when the first
        // sensor of a block is stuck at the edge, the next one would change places with it and the
        // block would lose its order.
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

// Null for a row outside the list. The setters rely on this, as an editor or a caller may pass a
// number that no longer has a row.
LogSensorInfo* SetupSensorGridPage::sensorAt(int row)
{
    return row >= 0 && row < m_rows.count() ? m_rows.element(row).get() : nullptr;
}

// Notifies all rows, not just the edited one, and so needs no row number.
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

// Takes the wider of the header and the sample text. The sample gets four extra characters and 8
// scaled pixels, as in the output columns.
int SetupSensorGridPage::columnWidth(const ulvo::String& title, int width, const ulvo::String& sample) const
{
    return std::max(columnWidth(title, width), GetTextExtent(sample + L"XXXX").GetWidth() + FromDIP(8));
}

// Both functions are copied into the column: get supplies the cell's text and the editor's first
// text, while set receives the row number and the raw text and has to parse it itself.
void SetupSensorGridPage::addRealColumn(const char* title, int width,
                                        std::function<double(const LogSensorInfo&)> get,
                                        std::function<void(int, const ulvo::String&)> set)
{
    auto& column = m_rows.traits().addColumn(ulvo::translate(title));
    // Six significant digits of a small fraction, the widest text a real usually takes.
    column.width = columnWidth(column.title, width, L"-0.000000");
    column.textFunction = [get](const SensorRow& row) { return ulvo::toString(get(*row)); };
    column.editorFunction = [this, get, set](SensorRow& row,
                                             const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        const int at = params.index.row();
        ulvo::gui::wx::TextEdit* edit = createTextEditor(
            params, ulvo::toString(get(*row)), [at, set](const ulvo::String& text) { set(at, text); });
        // The validator works on the typed text; editReal() still parses it and drops what is not
        // a number.
        edit->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::DoubleValidator()));
        return edit;
    };
}

// The enumerator's value serves as index into the titles and as field number for realField() and
// writeRealField(), so all three must keep the same order.
void SetupSensorGridPage::addRealColumn(RealField field, int width)
{
    static const char* const kTitles[] = {"Multiply", "Offset", "Min", "Max"};
    const int at = static_cast<int>(field);
    addRealColumn(
        kTitles[at], width, [at](const LogSensorInfo& s) { return realField(s, at); },
        [this, at](int row, const ulvo::String& text)
        { editReal(row, text, [at](LogSensorInfo& s, double value) { writeRealField(s, at, value); }); });
}

// The 0 here and the 1, 2 and 3 in the next three setters are the field numbers of
// writeRealField().
void SetupSensorGridPage::setMultiply(int row, const ulvo::String& text)
{
    editReal(row, text, [](LogSensorInfo& s, double value) { writeRealField(s, 0, value); });
}

void SetupSensorGridPage::setOffset(int row, const ulvo::String& text)
{
    editReal(row, text, [](LogSensorInfo& s, double value) { writeRealField(s, 1, value); });
}

void SetupSensorGridPage::setMin(int row, const ulvo::String& text)
{
    editReal(row, text, [](LogSensorInfo& s, double value) { writeRealField(s, 2, value); });
}

void SetupSensorGridPage::setMax(int row, const ulvo::String& text)
{
    editReal(row, text, [](LogSensorInfo& s, double value) { writeRealField(s, 3, value); });
}

void SetupSensorGridPage::addGainColumn(int width, int codes)
{
    // Kept for setGain(), which refuses codes outside the range offered here. With 4 codes it
    // accepts 0 to 3.
    m_gainCodes = codes;
    addChoiceColumn(
        "Gain", width,
        [codes]
        {
            std::vector<ulvo::String> texts;
            for (int code = 0; code < codes; ++code)
                texts.push_back(gainText(code));
            return texts;
        },
        [](const LogSensorInfo& s) { return static_cast<int>(s.byteSelect); },
        [this](int row, int code) { setGain(row, code); });
    // Replaces the text function that addChoiceColumn() has just set on the last column. That one
    // shows the bare number for a code beyond the list; this one passes every stored code to
    // gainText().
    m_rows.traits().columns().back().textFunction = [](const SensorRow& row)
    { return gainText(row->byteSelect); };
}

void SetupSensorGridPage::setGain(int row, int code)
{
    // The range check comes before the cast, which would otherwise cut a larger code down to eight
    // bits.
    if (LogSensorInfo* sensor = sensorAt(row); sensor && code >= 0 && code < m_gainCodes)
    {
        sensor->byteSelect = static_cast<std::uint8_t>(code);
        rowEdited();
    }
}

// Turns two flags into a choice: 0 when no byte order is given, 1 for given and swapped, 2 for
// given without swapping. The order must match the texts from endianChoices() and the numbers in
// setEndian().
void SetupSensorGridPage::addEndianColumn(int width)
{
    addChoiceColumn(
        "Endian", width, &LogSensorInfo::endianChoices,
        [](const LogSensorInfo& s)
        {
            if ((s.flags & LogSensorInfo::kEndianGiven) == 0)
                return 0;
            return (s.flags & LogSensorInfo::kEndianSwap) ? 1 : 2;
        },
        [this](int row, int choice) { setEndian(row, choice); });
}

void SetupSensorGridPage::setEndian(int row, int choice)
{
    LogSensorInfo* sensor = sensorAt(row);
    if (!sensor || choice < 0 || choice > 2)
        return;
    // Both flags are cleared first. Going from choice 1 to choice 2 would otherwise leave the swap
    // flag set, and the cell would still show choice 1.
    sensor->flags &= ~(LogSensorInfo::kEndianGiven | LogSensorInfo::kEndianSwap);
    if (choice == 1)
        sensor->flags |= LogSensorInfo::kEndianGiven | LogSensorInfo::kEndianSwap;
    else if (choice == 2)
        sensor->flags |= LogSensorInfo::kEndianGiven;
    rowEdited();
}

// An empty text counts as 0. A text that is not a number leaves the sensor as it was and does not
// mark the setup as modified, so an unfinished entry does no harm to the old value.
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

// The choices come from a function that is called for each cell text and each editor, so a list
// that changes later needs no new column. A choice is identified by its position in that list,
// which is also the number that current returns and set receives.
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
        // A number without a text is shown as it is: with three texts, a stored 5 appears as "5".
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
        // Selected before dataChanged is connected, so that opening the cell does not write the
        // value back.
        box->selectValue(current(*row));
        const int at = params.index.row();
        box->dataChanged.connect(this, [at, set](int choice) { set(at, choice); });
        box->enterPressed.connect(this, [this] { endCellEditOnReturn(); });
        return box;
    };
}

// Runs the insertion with the selection, change and insert signals held back, then lets the grid
// load the rows once. The callback returns how many rows it added; with 0 there is nothing to show
// and no reset.
std::size_t SetupSensorGridPage::insertInOneGo(const std::function<std::size_t()>& insert)
{
    std::size_t added = 0;
    {
        // Row by row, the grid would lay itself out again for every sensor.
        const ulvo::SignalBlocker quietSelection(grid()->selectionChanged);
        const ulvo::SignalBlocker quietRows(m_rows.changedSignal());
        const ulvo::SignalBlocker quietInserts(m_rows.rowsInsertedSignal());
        added = insert();
    }
    if (added > 0)
        m_rows.reset();
    return added;
}

// A clipboard set on the page has priority; without one the desktop's is used.
TextClipboard& SetupSensorGridPage::clipboard()
{
    return m_clipboard ? *m_clipboard : TextClipboard::system();
}

// A kind without a clipboard list name supports neither copying nor pasting, whatever is selected.
bool SetupSensorGridPage::canCopy()
{
    return m_kind.clipboardList && !selectedRows().empty();
}

// Looks only for text of some sort. Whether it holds sensors of this kind is found out by paste(),
// which does nothing if it does not.
bool SetupSensorGridPage::canPaste()
{
    return m_kind.clipboardList && clipboard().hasText();
}

void SetupSensorGridPage::copy()
{
    if (!m_kind.clipboardList)
        return;
    std::vector<SensorRow> sensors;
    for (const int row : selectedRows())
        sensors.push_back(m_rows.element(row));
    // With nothing selected the clipboard keeps its earlier content.
    if (sensors.empty())
        return;
    clipboard().setText(ChannelClipboard::write(m_kind.clipboardList, kSensorItem, sensors.size(),
                                                [&](ulvo::Archive& archive, std::size_t i)
                                                { sensors[i]->serialize(archive); }));
}

void SetupSensorGridPage::paste()
{
    if (!m_kind.clipboardList)
        return;
    const std::optional<ulvo::String> text = clipboard().text();
    if (!text)
        return;
    // Every record is read into a sensor of its own before the first joins the setup.
    std::vector<std::pair<SensorRow, bool>> read;
    ChannelClipboard::Content content;
    // While reading, sensors gather only in the local list. If a later record fails, the ones
    // already read are dropped with it and the setup is unchanged.
    try
    {
        content = ChannelClipboard::read(*text, m_kind.clipboardList, kSensorItem,
                                         [&](ulvo::Archive& archive)
                                         {
                                             SensorRow sensor = newSensor();
                                             // Remembers whether the record brings a name of its
                                             // own, since after serialize() an absent name could
                                             // not be told from an empty one.
                                             const bool named = archive.enterNamedValue(L"name");
                                             archive.leaveNamedValue();
                                             sensor->serialize(archive);
                                             read.emplace_back(sensor, named);
                                         });
    }
    catch (const ChannelClipboardRefused&)
    {
        return;
    }
    catch (const ulvo::Exception&)
    {
        return;
    }
    const std::vector<int> selected = selectedRows();
    // Pasted rows go in front of the first selected row, or to the end when nothing is selected.
    // With row 2 selected, three sensors take rows 2, 3 and 4 in the order of the text, and the
    // old row 2 becomes row 5.
    int at = selected.empty() ? m_rows.count() : selected.front();
    const std::size_t added = insertInOneGo(
        [&]
        {
            std::size_t count = 0;
            // Full records are inserted as read, while a plain list of names makes a new sensor
            // for each name. For any other form the count stays 0 and the page is left alone.
            if (content.form == ChannelClipboard::Form::Rows)
                for (auto& [sensor, named] : read)
                {
                    if (!named)
                        sensor->name = newSensorName();
                    insertSensor(at++, sensor);
                    ++count;
                }
            else if (content.form == ChannelClipboard::Form::Names)
                for (const ulvo::String& name : content.names)
                {
                    insertSensorAt(at++)->name = name;
                    ++count;
                }
            return count;
        });
    endCellEdit();
    // An empty paste must not mark the setup as modified.
    if (added > 0)
    {
        markModified();
        editor()->updateStatusText();
    }
}

} // namespace ryn
