/*
 * Edits the light conditions in a setup's option block, each a pair of channel comparisons joined
 * by a logic code. updateFromSetup copies the lights into m_rows, and the grid and its cell
 * editors work on these copies. A change passes from a cell editor through a setter to edit, which
 * alters one row and calls applyToSetup to merge the shown rows into the option block. Comparators
 * have no cell editor and are switched in place by activating the cell or by key.
 */
#include "kvt_lightspage.h"

#include "kvt_conditioneditors.h"
#include "kvt_gridpage.h"

#include "setup_lograteselector.h"
#include "setup_numbertext.h"
#include "setup_sourceselector.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"

#include <array>

namespace ryn
{
namespace
{

using LightStyle = ulvo::gui::wx::GenericModelEditor::StyleFlags;
constexpr int kLightsStyle = LightStyle::kHeader | LightStyle::kPlainGrid | LightStyle::kNoMoves;
// Without legacy mode the sixth to eighth entries belong to the RK99 page.
constexpr std::size_t kLightsOutsideLegacy = 5;
constexpr const wchar_t* kLightsGridKey = L"SetupLightsPage/grid";
// Highest code the logic box offers for picking: NONE, AND and OR are 0 to 2.
constexpr std::uint8_t kLightsOfferedLogic = 2;

// A condition without a channel shows an empty cell.
ulvo::String channelName(const LoggerCondition& condition)
{
    return condition.channel ? condition.channel->name : ulvo::String();
}

} // namespace

// The code is the index into the names: 5 gives NOT, and 6 or more gives "-".
ulvo::String SetupLightTraits::logicName(std::uint8_t code)
{
    static constexpr std::array<const wchar_t*, 6> kNames = {L"NONE", L"AND", L"OR", L"NOR", L"XOR", L"NOT"};
    return code < kNames.size() ? kNames[code] : L"-";
}

// The order of the calls sets the column indexes, with the comparators at 2 and 6.
// toggleComparator recognises its cells by index, so a column added or moved before them affects
// it too.
void SetupLightTraits::build(SetupLightsPage* page)
{
    const auto add = [this](const char* title, int width, Column::TextFunction text)
    {
        Column& column = addColumn(ulvo::translate(title));
        column.width = width;
        column.alignment = 0;
        column.textFunction = std::move(text);
        return &column;
    };
    // The number has no text function, since a row doesn't know its own position. The hook takes
    // it from the index instead, so row 0 shows 1, and other roles get an empty value.
    Column* number = add("#", 50, {});
    number->dataHook = [](const LoggerConditionPair&, const ulvo::ModelIndex& index, int role)
    {
        return role == ulvo::RoleDisplayValue ? ulvo::Variant(ulvo::String::number(index.row() + 1))
                                              : ulvo::Variant();
    };
    add("Output", 120, [](const LoggerConditionPair& row) { return channelName(row.first); })
        ->editorFunction = [page](LoggerConditionPair&, const ulvo::FieldTraitsEditorParams& params)
    { return page->createChannelEditor(params, true); };
    add("<>", 50, [](const LoggerConditionPair& row) { return comparisonSymbol(row.first.comparator); });
    add("Limit", 50, [](const LoggerConditionPair& row) { return ulvo::toString(row.first.value); })
        ->editorFunction = [page](LoggerConditionPair&, const ulvo::FieldTraitsEditorParams& params)
    { return page->createValueEditor(params, true); };
    add("Logic", 50, [](const LoggerConditionPair& row) { return logicName(row.logic); })->editorFunction =
        [page](LoggerConditionPair&, const ulvo::FieldTraitsEditorParams& params)
    { return page->createLogicEditor(params); };
    add("Output", 120, [](const LoggerConditionPair& row) { return channelName(row.second); })
        ->editorFunction = [page](LoggerConditionPair&, const ulvo::FieldTraitsEditorParams& params)
    { return page->createChannelEditor(params, false); };
    add("<>", 50, [](const LoggerConditionPair& row) { return comparisonSymbol(row.second.comparator); });
    add("Limit", 50, [](const LoggerConditionPair& row) { return ulvo::toString(row.second.value); })
        ->editorFunction = [page](LoggerConditionPair&, const ulvo::FieldTraitsEditorParams& params)
    { return page->createValueEditor(params, false); };
}

SetupLightsPage::SetupLightsPage(SetupEditor* editor) : SetupPageKvt(editor)
{
    // The columns have to exist before the grid is built on the model, and the widths can be
    // applied only once there is a grid.
    m_rows.traits().build(this);
    buildGridEditor(*this, m_editor, m_rows, &m_rows, kLightsStyle);
    m_editor.setCellRenderer(ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(
        new ulvo::ModelTraitsRenderer<SetupLightModel>(m_rows)));
    m_rows.traits().applyColumnWidths(*m_editor.grid());
    m_editor.grid()->activated.connect(this, [this](const ulvo::ModelIndex& index)
                                       { toggleComparator(index.row(), index.column()); });
    m_editor.grid()->Bind(wxEVT_KEY_DOWN, &SetupLightsPage::onGridKey, this);
}

// The grid releases its cell editor through this page's model: it goes first.
SetupLightsPage::~SetupLightsPage()
{
    // Members are destroyed only after this body has run, so m_rows and m_editor still exist while
    // the grid goes.
    DestroyChildren();
}

void SetupLightsPage::loadState()
{
    loadGridState(m_editor, kLightsGridKey);
}

void SetupLightsPage::saveState()
{
    saveGridState(m_editor, kLightsGridKey);
}

void SetupLightsPage::updateFromSetup()
{
    // The open editor is closed before the rows are replaced, because it refers to its light by
    // row number.
    endEdit();
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup)
        return;
    const LoggerOptions& options = setup->optionBlock();
    // With eight stored lights, legacy mode shows all eight and otherwise five. The smaller count
    // is taken so that a shorter list isn't read past its end.
    const std::size_t shown =
        options.legacyMode ? options.lights.size() : std::min(options.lights.size(), kLightsOutsideLegacy);
    m_rows.assign(std::vector<LoggerConditionPair>(
        options.lights.begin(), options.lights.begin() + static_cast<std::ptrdiff_t>(shown)));
}

void SetupLightsPage::endEdit()
{
    m_editor.endEdit();
    m_rows.notifyAllChanged();
}

// Return in any of this page's cell editors arrives here through enterPressed.
void SetupLightsPage::endEditOnReturn()
{
    m_editor.endEditOnReturn();
    m_rows.notifyAllChanged();
}

// Common path of all setters. The row is checked here because a cell editor keeps the number it
// was opened with, and the list may have become shorter since. An accepted write is passed on at
// once, even if the value is the same as before.
void SetupLightsPage::edit(int row, const std::function<void(LoggerConditionPair&)>& write)
{
    if (row < 0 || row >= m_rows.count())
        return;
    write(m_rows.element(row));
    applyToSetup();
}

void SetupLightsPage::applyToSetup()
{
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup)
        return;
    // Works on a copy of the whole block, so options this page doesn't show go back unchanged.
    // Lights beyond the shown rows stay too: with five rows shown, entries 5 to 7 keep their
    // stored values.
    LoggerOptions options = setup->optionBlock();
    for (int row = 0; row < m_rows.count() && static_cast<std::size_t>(row) < options.lights.size(); ++row)
    {
        // The page edits channel, comparator, value and logic; the masks stay as stored.
        LoggerConditionPair& entry = options.lights[static_cast<std::size_t>(row)];
        const LoggerConditionPair& shown = m_rows.element(row);
        // The pairs hold pointers, so the assignments in the loop reach the entry in the copied
        // block, first condition then second.
        for (auto [to, from] :
             {std::pair{&entry.first, &shown.first}, std::pair{&entry.second, &shown.second}})
        {
            to->channel = from->channel;
            to->comparator = from->comparator;
            to->value = from->value;
        }
        entry.logic = shown.logic;
    }
    // The block is handed over before the rows announce their change, so a listener that reads the
    // setup finds the new values.
    setup->setLoggerOptions(options);
    m_rows.notifyAllChanged();
    markModified();
}

// This setter and those after it only choose the field to write; the range check and the transfer
// to the setup happen in edit.
void SetupLightsPage::setFirstChannel(int row, const LogChannelInfo::Ptr& channel)
{
    edit(row, [&](LoggerConditionPair& pair) { pair.first.channel = channel; });
}

void SetupLightsPage::setSecondChannel(int row, const LogChannelInfo::Ptr& channel)
{
    edit(row, [&](LoggerConditionPair& pair) { pair.second.channel = channel; });
}

void SetupLightsPage::setFirstValue(int row, double value)
{
    edit(row, [value](LoggerConditionPair& pair) { pair.first.value = value; });
}

void SetupLightsPage::setSecondValue(int row, double value)
{
    edit(row, [value](LoggerConditionPair& pair) { pair.second.value = value; });
}

void SetupLightsPage::setLogic(int row, std::uint8_t logic)
{
    edit(row, [logic](LoggerConditionPair& pair) { pair.logic = logic; });
}

void SetupLightsPage::toggleComparator(int row, int column)
{
    // Callers pass whatever cell is current, so other columns are ignored here.
    if (column != kFirstComparatorColumn && column != kSecondComparatorColumn)
        return;
    edit(row,
         [column](LoggerConditionPair& pair)
         {
             LoggerCondition& condition = column == kFirstComparatorColumn ? pair.first : pair.second;
             // Switches between 1 and 2. Any other stored code, such as 0, becomes 1 at the first
             // toggle.
             condition.comparator = condition.comparator == 1 ? 2 : 1;
         });
}

void SetupLightsPage::onGridKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Read before an editor opens, so the toggle applies to the cell on which the key was pressed.
    const ulvo::ModelIndex current = m_editor.grid()->cursorIndex();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_F2)
    {
        // Both calls are made for any column: on a limit cell the toggle returns at once, and on a
        // comparator cell it does the work.
        m_editor.grid()->editCurrentCell(true);
        toggleComparator(current.row(), current.column());
    }
    else if (key == WXK_SPACE)
        toggleComparator(current.row(), current.column());
    else
        event.Skip();
}

wxWindow* SetupLightsPage::createChannelEditor(const ulvo::FieldTraitsEditorParams& params, bool first)
{
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup)
        return nullptr;
    ulvo::gui::wx::installEditorWindowDisposer();
    auto* selector = new SetupSourceSelector(params.parent, wxBORDER_NONE);
    // Only the setup's outputs can be chosen as a light's channel.
    selector->setModels({&setup->outputs()}, {&setup->outputs()}, {ulvo::translate("Channel")});
    const int row = params.index.row();
    // The stored channel is entered quietly and before sourceChanged is connected, so merely
    // opening the editor writes nothing to the setup.
    if (row >= 0 && row < m_rows.count())
        selector->setSourceQuietly(first ? m_rows.element(row).first.channel
                                         : m_rows.element(row).second.channel);
    selector->sourceChanged.connect(
        this, [this, row, first](const LogChannelInfo::Ptr& channel)
        { first ? setFirstChannel(row, channel) : setSecondChannel(row, channel); });
    selector->enterPressed.connect(this, [this] { endEditOnReturn(); });
    return selector;
}

wxWindow* SetupLightsPage::createValueEditor(const ulvo::FieldTraitsEditorParams& params, bool first)
{
    const int row = params.index.row();
    // Stays 0 if the row is no longer in the list; a later write to such a row is dropped by edit.
    double value = 0.0;
    if (row >= 0 && row < m_rows.count())
        value = first ? m_rows.element(row).first.value : m_rows.element(row).second.value;
    ulvo::gui::wx::installEditorWindowDisposer();
    // The stored limit is passed to the constructor, before valueChanged is connected, so it isn't
    // written back as an edit.
    auto* edit = new ulvo::gui::wx::TextEdit(params.parent, ulvo::toString(value), wxBORDER_NONE);
    edit->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::DoubleValidator()));
    edit->SelectAll();
    edit->valueChanged.connect(edit,
                               [this, row, first](const ulvo::String& text)
                               {
                                   // A text that is no number keeps the stored limit.
                                   if (const std::optional<double> typed = parseReal(text))
                                       first ? setFirstValue(row, *typed) : setSecondValue(row, *typed);
                               });
    edit->enterPressed.connect(this, [this] { endEditOnReturn(); });
    addRowKeys(edit, m_editor.grid());
    return edit;
}

wxWindow* SetupLightsPage::createLogicEditor(const ulvo::FieldTraitsEditorParams& params)
{
    const int row = params.index.row();
    // A row outside the list is shown as NONE.
    const std::uint8_t stored = row >= 0 && row < m_rows.count() ? m_rows.element(row).logic : 0;
    ulvo::gui::wx::installEditorWindowDisposer();
    auto* box =
        new ulvo::gui::wx::DataBoundComboBox<std::uint8_t>(params.parent, wxCB_READONLY | wxBORDER_NONE);
    // A stored AND gives three entries, while a stored XOR, code 4, gives NONE, AND, OR and XOR.
    for (std::uint8_t code = 0; code <= kLightsOfferedLogic; ++code)
        box->Append(SetupLightTraits::logicName(code), code);
    // A stored NOR, XOR or NOT stays shown, and stored, until another entry is picked.
    if (stored > kLightsOfferedLogic && stored <= 5)
        box->Append(SetupLightTraits::logicName(stored), stored);
    // Selected before dataChanged is connected, so showing the stored code doesn't count as a
    // choice.
    box->selectValue(stored);
    // The handler receives the code attached to the entry, not its position: an XOR in fourth
    // place, position 3, still delivers 4.
    box->dataChanged.connect(this, [this, row](std::uint8_t logic) { setLogic(row, logic); });
    box->enterPressed.connect(this, [this] { endEditOnReturn(); });
    return box;
}

} // namespace ryn
