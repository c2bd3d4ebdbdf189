/*
 * Builds the five concrete sensor pages on the shared grid frame: an overview of all sensors, and
 * pages for scalars, bitmasks, function tables and function strings. Each constructor adds its
 * columns first and builds the grid afterwards, because the grid takes its columns as they stand
 * then. An edit runs from a cell's text editor, check box or cell action to a method taking a row,
 * which looks the sensor up again, changes that object in place and then reports the change so
 * that tables redraw and the setup is marked modified. The helpers at the top format, parse and
 * compare the values those methods use.
 */
#include "kvt_sensorpages.h"

#include "kvt_loggerfields.h"

#include "setup_functionstringeditor.h"
#include "setup_functiontableeditor.h"

#include "log_sensortexts.h"
#include "log_valuetexts.h"

#include "settings_usersettings.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_checkboxcell.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"

#include <wx/menu.h>
#include <wx/sizer.h>

#include <utility>

namespace ryn
{
namespace
{

using EditorStyle = ulvo::gui::wx::GenericModelEditor::StyleFlags;
// The overview has no add, remove or move buttons and no sorting flag.
constexpr int kOverviewStyle =
    EditorStyle::kHeader | EditorStyle::kTypeToFind | EditorStyle::kEditOnTyping | EditorStyle::kPlainGrid;
// With sorting on, the order on screen can differ from the order of the page's rows, so a view row
// must not be used as a page row.
constexpr int kKindPageStyle = EditorStyle::kAddButton | EditorStyle::kRemoveButton | EditorStyle::kUpButton |
                               EditorStyle::kDownButton | EditorStyle::kHeader | EditorStyle::kSorted |
                               EditorStyle::kTypeToFind | EditorStyle::kEditOnTyping |
                               EditorStyle::kPlainGrid;
// Codes 0 to 10, "None" included.
constexpr int kGainCodes = 11;

const SetupSensorGridPage::Kind kOverviewKind{0, L"", nullptr, L"SetupSensorsPage/grid"};
const SetupSensorGridPage::Kind kBitmaskKind{LogSensorInfo::kKindBitmask, L"Bitmask ", L"bitmasks",
                                             L"SetupBitmasksPage/grid"};
const SetupSensorGridPage::Kind kFunctionTableKind{LogSensorInfo::kKindTable, L"Table ", L"function_tables",
                                                   L"SetupFunctionTablesPage/grid"};
// "None" (10) shows but cannot be chosen for a table sensor.
constexpr int kTableGains = 10;
const SetupSensorGridPage::Kind kFunctionStringKind{LogSensorInfo::kKindFunctionText, L"Text ",
                                                    L"function_strings", L"SetupFunctionStringsPage/grid"};
// The Auto Scale choice is read and written under this key; a renamed key would lose the stored
// choice and fall back to on.
constexpr const char* kAutoScaleKey = "setups/bitmask_auto_scale";
const SetupSensorGridPage::Kind kScalarKind{LogSensorInfo::kKindScalar, L"Scalar ", L"scalars",
                                            L"SetupScalarsPage/grid"};

// Compares entry by entry in order, so the same entries in another order count as a change. Bounds
// are compared as doubles, which ignores a difference in number type alone.
bool sameTextTable(const ulvocom::FunctionString& a, const ulvocom::FunctionString& b)
{
    if (a.isRangeBased() != b.isRangeBased() || a.errorText() != b.errorText() ||
        a.entries().size() != b.entries().size())
        return false;
    // The sizes are known to be equal here, so one index serves both lists.
    for (std::size_t i = 0; i < a.entries().size(); ++i)
    {
        const auto& x = a.entries()[i];
        const auto& y = b.entries()[i];
        if (x.a.toDouble() != y.a.toDouble() || x.b.toDouble() != y.b.toDouble() || x.text != y.text)
            return false;
    }
    return true;
}

} // namespace

// Pads to at least four digits and lets larger masks grow: 0xFF gives "0x00FF", 0x12345 gives
// "0x12345".
ulvo::String bitmaskText(std::uint64_t mask)
{
    // Upper-cased before the prefix is added, so the "x" stays small.
    ulvo::String digits = ulvo::String::number(static_cast<unsigned long long>(mask), 16).Upper();
    while (digits.length() < 4)
        digits.insert(0, 1, L'0');
    return L"0x" + digits;
}

// Gives the factor that moves the mask's lowest bit down to 1. For 0x00F0 the lowest set bit is
// 16, so the result is 0.0625 and a full field of 240 scales to 15.
double bitmaskMultiplier(std::uint64_t mask)
{
    // Just the low 32 bits count; a mask with bits set solely above them is treated like zero and
    // gives 1.0.
    const auto low = static_cast<std::uint32_t>(mask);
    // The step is taken from the lowest set bit, never by shifting past the word.
    if (low == 0)
        return 1.0;
    // Adding 1 to the complement negates the unsigned word, and the AND leaves the lowest set bit:
    // 0xF0 & 0xFFFFFF10 is 0x10.
    return 1.0 / static_cast<double>(low & (~low + 1u));
}

// Reads hexadecimal with or without "0x", so "10" means 16. Spaces, signs and other characters
// make the whole text fail, and so does a bare "0x", whose prefix is not stripped and whose "x" is
// no digit.
std::optional<std::uint64_t> parseMaskText(const ulvo::String& text)
{
    std::string digits = text.utf8_string();
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.erase(0, 2);
    // Sixteen hex digits fill 64 bits exactly, so the loop below cannot overflow. Leading zeros
    // count towards the limit.
    if (digits.empty() || digits.size() > 16)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits)
    {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return std::nullopt;
        // "1F" becomes 1, then 1 * 16 + 15 = 31.
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return value;
}

SetupSensorsPage::SetupSensorsPage(SetupEditor* editor)
    : SetupSensorGridPage(editor, kOverviewKind, kOverviewStyle)
{
    addNameColumn(160);
    auto& kind = rows().traits().addColumn(ulvo::translate("Type"));
    kind.width = FromDIP(100);
    kind.textFunction = [](const SensorRow& row) { return row->kindName(); };
    buildGrid();
}

SetupScalarsPage::SetupScalarsPage(SetupEditor* editor)
    : SetupSensorGridPage(editor, kScalarKind, kKindPageStyle)
{
    addColumns();
    buildGrid();
}

// The order of these calls fixes the column positions. cellAction compares a position with
// kSigned, so a column added before "Signed" needs that constant moved too.
void SetupScalarsPage::addColumns()
{
    addNameColumn(110);
    addGainColumn(50, kGainCodes);
    addRealColumn(RealField::kMultiply, 60);
    addRealColumn(RealField::kOffset, 50);
    addRealColumn(RealField::kMin, 50);
    addRealColumn(RealField::kMax, 50);

    auto& isSigned = rows().traits().addColumn(ulvo::translate("Signed"));
    isSigned.width = columnWidth(isSigned.title, 50);
    // The cell shows its check box alone; the state comes from the value bound to the check role
    // below.
    isSigned.textFunction = [](const SensorRow&) { return ulvo::String(); };
    isSigned.flagsFunction = [](const SensorRow&) { return ulvo::ItemSelectable | ulvo::ItemCheckable; };
    isSigned.bindValue(ulvo::RoleCheckState,
                       [](const SensorRow& row) { return ulvo::Variant(row->isSigned()); });
    // A click inside the box toggles it in the grid; Space and Enter through the cell action.
    isSigned.setDataHook = [this](SensorRow&, const ulvo::ModelIndex& index, int role, const ulvo::Variant&)
    {
        // Other roles are refused. The value handed in is ignored, since the toggle inverts the
        // sensor's own state.
        if (role != ulvo::RoleCheckState)
            return false;
        toggleSigned(index.row());
        return true;
    };

    auto& mask = rows().traits().addColumn(ulvo::translate("Mask"));
    mask.width = columnWidth(mask.title, 50);
    mask.textFunction = [](const SensorRow& row) { return hexText(row->bitmask); };
    mask.editorFunction = [this](SensorRow& row, const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        // The row number is copied because the editor commits after this function has returned,
        // when params may be gone. The setter looks the sensor up again and does nothing if the
        // row is stale.
        const int at = params.index.row();
        auto* edit = createTextEditor(params, hexText(row->bitmask),
                                      [this, at](const ulvo::String& text) { setMask(at, text); });
        return edit;
    };

    addEndianColumn(50);

    auto& format = rows().traits().addColumn(ulvo::translate("Format"));
    format.width = columnWidth(format.title, 80);
    format.textFunction = [](const SensorRow& row) { return row->formatText; };
    format.editorFunction = [this](SensorRow& row, const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        const int at = params.index.row();
        return createTextEditor(params, row->formatText,
                                [this, at](const ulvo::String& text) { setFormat(at, text); });
    };
}

// Stores the mask without touching the scaling, unlike the bitmask page's method of the same name.
void SetupScalarsPage::setMask(int row, const ulvo::String& text)
{
    LogSensorInfo* sensor = sensorAt(row);
    if (!sensor)
        return;
    // Empty text is handled here because parseMaskText rejects it; clearing the cell therefore
    // writes 0, while unreadable text leaves the old mask.
    const std::optional<std::uint64_t> mask =
        text.empty() ? std::optional<std::uint64_t>(0) : parseMaskText(text);
    if (!mask)
        return;
    sensor->bitmask = *mask;
    rowEdited();
}

void SetupScalarsPage::setFormat(int row, const ulvo::String& text)
{
    if (LogSensorInfo* sensor = sensorAt(row))
    {
        sensor->formatText = text;
        // Has to follow the assignment: it gets no argument and works from the sensor's own
        // fields.
        sensor->updateFormatter();
        rowEdited();
    }
}

void SetupScalarsPage::cellAction(int row, int column)
{
    if (column == kSigned)
        toggleSigned(row);
}

// Serves both the click in the box and the cell action. Each call flips the state, so one user
// action must reach it just once.
void SetupScalarsPage::toggleSigned(int row)
{
    if (LogSensorInfo* sensor = sensorAt(row))
    {
        sensor->setSigned(!sensor->isSigned());
        rowEdited();
    }
}

} // namespace ryn

namespace ryn
{

SetupBitmasksPage::SetupBitmasksPage(SetupEditor* editor)
    : SetupSensorGridPage(editor, kBitmaskKind, kKindPageStyle)
{
    addNameColumn(160);
    auto& mask = rows().traits().addColumn(ulvo::translate("Mask"));
    mask.width = columnWidth(mask.title, 80);
    mask.textFunction = [](const SensorRow& row) { return bitmaskText(row->bitmask); };
    mask.editorFunction = [this](SensorRow& row, const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        const int at = params.index.row();
        return createTextEditor(params, bitmaskText(row->bitmask),
                                [this, at](const ulvo::String& text) { setMask(at, text); });
    };
    addRealColumn(RealField::kMultiply, 60);
    addRealColumn(RealField::kOffset, 50);
    addRealColumn(RealField::kMin, 50);
    addRealColumn(RealField::kMax, 50);
    buildGrid();

    // The grid and the "Auto Scale" box below it.
    wxSizer* grid = GetSizer();
    // Detaches the frame's sizer without deleting it. The default would destroy it, and it is put
    // inside the new column below.
    SetSizer(nullptr, false);
    m_autoScale = new ulvo::gui::wx::CheckBox(this, ulvo::translate("Auto Scale"));
    // Set before the handler is connected, so showing the stored choice cannot write it back.
    m_autoScale->SetValue(autoScale());
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The grid takes all spare height; the check box keeps its own.
    column->Add(grid, 1, wxEXPAND);
    column->Add(m_autoScale, 0, wxEXPAND | wxTOP, ulvo::gui::wx::StandardSpacing());
    SetSizer(column);
    m_autoScale->clicked.connect(this, [this](bool on) { onAutoScaleToggled(on); });
    // The local sizer named grid hides the method, hence the explicit this.
    this->grid()->contextMenuRequested.connect(this, [this](const ulvo::ModelIndex& index)
                                               { onCellContextMenu(index); });
}

bool SetupBitmasksPage::autoScale() const
{
    // Auto scaling is on until the user has stored a choice.
    return UserSettings::instance().valueForKey(kAutoScaleKey, ulvo::Variant(true)).toBool();
}

// Saves at once and leaves existing sensors as they are; the choice takes effect at the next mask
// edit.
void SetupBitmasksPage::onAutoScaleToggled(bool on)
{
    UserSettings::instance().setValueForKey(kAutoScaleKey, ulvo::Variant(on));
    UserSettings::instance().save();
}

void SetupBitmasksPage::setMask(int row, const ulvo::String& text)
{
    LogSensorInfo* sensor = sensorAt(row);
    if (!sensor)
        return;
    const std::optional<std::uint64_t> mask =
        text.empty() ? std::optional<std::uint64_t>(0) : parseMaskText(text);
    if (!mask)
        return;
    sensor->bitmask = *mask;
    rowEdited();
    // Runs after the new mask is stored, because the calculation reads it from the sensor. The box
    // itself is asked, not the saved setting.
    if (m_autoScale->GetValue())
        calculateScaling(row);
}

// Replaces the first coefficient, keeps the other three, and takes the limits from the scaled
// values of 0 and of the full mask. With a plain linear scaling and no offset, 0x0FF0 gives a
// factor of 1/16, a minimum of 0 and a maximum of 4080 / 16 = 255. Limits typed in by hand are
// overwritten.
void SetupBitmasksPage::calculateScaling(int row)
{
    LogSensorInfo* sensor = sensorAt(row);
    if (!sensor)
        return;
    sensor->scaling = ulvocom::RationalFunction::fromCoefficients(
        ulvocom::Var::fromDouble(bitmaskMultiplier(sensor->bitmask)), sensor->scaling.b(),
        sensor->scaling.c(), sensor->scaling.d());
    sensor->min = sensor->scaling.evaluate(ulvocom::Var::fromSigned(0, ulvocom::Var::kI32)).toDouble();
    sensor->max = sensor->scaling.evaluate(ulvocom::Var::fromUnsigned(sensor->bitmask)).toDouble();
    // The kept coefficients can make the function fall between the two points, so the ends are put
    // in order.
    if (sensor->min > sensor->max)
        std::swap(sensor->min, sensor->max);
    rowEdited();
}

void SetupBitmasksPage::onCellContextMenu(const ulvo::ModelIndex& index)
{
    // An open edit is committed first, so the calculation sees the mask the user has just typed.
    endCellEdit();
    wxMenu menu;
    const int calculate = wxWindow::NewControlId();
    menu.Append(calculate, ulvo::translate("Calculate Scaling"));
    const int row = index.row();
    menu.Bind(
        wxEVT_MENU,
        [this, row](wxCommandEvent&)
        {
            // Works whether or not Auto Scale is on.
            calculateScaling(row);
            endCellEdit();
        },
        calculate);
    // Returns once the menu is closed, so the local menu and its bound handler live long enough.
    PopupMenu(&menu);
}

} // namespace ryn

namespace ryn
{

SetupFunctionTablesPage::SetupFunctionTablesPage(SetupEditor* editor)
    : SetupSensorGridPage(editor, kFunctionTableKind, kKindPageStyle)
{
    addNameColumn(160);
    addGainColumn(50, kTableGains);
    addRealColumn(RealField::kMin, 50);
    addRealColumn(RealField::kMax, 50);
    auto& edit = rows().traits().addColumn(ulvo::translate("Edit"));
    edit.width = columnWidth(edit.title, 50);
    edit.textFunction = [](const SensorRow&) { return ulvo::String(L"(...)"); };
    buildGrid();
    // Kept as a replaceable function, so editTable depends on a table going in and an optional
    // table coming out, not on the dialog. Cancel gives no value.
    m_tableEditor = [this](const ulvocom::FunctionTable& table) -> std::optional<ulvocom::FunctionTable>
    {
        FunctionTableEditor dialog(this);
        dialog.setTable(table);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        // Copied out because the dialog ends with this scope.
        return ulvocom::FunctionTable(*dialog.table());
    };
}

void SetupFunctionTablesPage::cellAction(int row, int column)
{
    if (column == kEdit)
        editTable(row);
}

// Ends any cell edit, hands the sensor's table to the editor and stores the answer. A missing
// editor or a stale row does nothing.
void SetupFunctionTablesPage::editTable(int row)
{
    LogSensorInfo* sensor = sensorAt(row);
    if (!sensor || !m_tableEditor)
        return;
    endCellEdit();
    const std::optional<ulvocom::FunctionTable> edited = m_tableEditor(sensor->table);
    // Cancel and an unchanged table both leave before the setup is marked modified.
    if (!edited || edited->equals(sensor->table))
        return;
    sensor->table = *edited;
    rowEdited();
}

} // namespace ryn

namespace ryn
{

SetupFunctionStringsPage::SetupFunctionStringsPage(SetupEditor* editor)
    : SetupSensorGridPage(editor, kFunctionStringKind, kKindPageStyle)
{
    addNameColumn(160);
    addGainColumn(50, kTableGains);
    auto& edit = rows().traits().addColumn(ulvo::translate("Edit"));
    edit.width = columnWidth(edit.title, 50);
    edit.textFunction = [](const SensorRow&) { return ulvo::String(L"(...)"); };
    buildGrid();
    // The parent window comes in as an argument, so this function captures nothing of the page.
    m_textTableEditor = [](wxWindow* parent,
                           const ulvocom::FunctionString& table) -> std::optional<ulvocom::FunctionString>
    {
        FunctionStringEditor dialog(parent, table);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        return ulvocom::FunctionString(*dialog.result());
    };
}

void SetupFunctionStringsPage::cellAction(int row, int column)
{
    if (column == kEdit)
        editTextTable(row);
}

void SetupFunctionStringsPage::editTextTable(int row)
{
    LogSensorInfo* sensor = sensorAt(row);
    if (!sensor || !m_textTableEditor)
        return;
    endCellEdit();
    const std::optional<ulvocom::FunctionString> edited = m_textTableEditor(this, sensor->textTable);
    if (!edited)
        return;
    // Must be worked out before the setters below run; afterwards both tables would hold the same
    // contents.
    const bool changed = !sameTextTable(*edited, sensor->textTable);
    // The sensor keeps its own table object; holders of the sensor see the new contents.
    sensor->textTable.setEntries(edited->entries());
    sensor->textTable.setRangeBased(edited->isRangeBased());
    sensor->textTable.setErrorText(edited->errorText());
    // Redraws after every accepted dialog. rowEdited is not used because it would mark the setup
    // modified even when nothing differs.
    rows().notifyAllChanged();
    if (changed)
        markModified();
}

} // namespace ryn
