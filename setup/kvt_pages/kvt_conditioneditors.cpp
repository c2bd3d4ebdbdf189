/*
 * Moves logging conditions between the setup's data and the widgets that edit them. build() has to
 * run first, because load(), store() and setEnabled() use the widgets it creates. Edits stay in
 * the widgets: `changed` only announces them, and a condition is written when the owner calls
 * store(). The pair editor holds two condition editors, passes its calls on to them and repeats
 * their `changed` as its own.
 */
#include "kvt_conditioneditors.h"

#include "kvt_loggerfields.h"

#include "setup_sourceselector.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"

#include <wx/sizer.h>

#include <array>

namespace ryn
{
namespace
{

constexpr int kConditionGap = 5;
constexpr int kComparatorWidth = 24;
constexpr int kConditionValueWidth = 60;
// Wide enough for "NOR" beside the drop-down button.
constexpr int kLogicWidth = 90;
// The logic box offers these; higher codes come only from stored setups.
constexpr std::uint8_t kOfferedLogic = 2;

} // namespace

// The code is the index into the table: 3 gives "=", 6 gives ">=". Codes from 7 up give an empty
// string, as 0 does.
ulvo::String LoggerConditionEditor::comparatorSymbol(std::uint8_t code)
{
    static constexpr std::array<const wchar_t*, 7> kSymbols = {L"", L"<", L">", L"=", L"<>", L"<=", L">="};
    return code < kSymbols.size() ? kSymbols[code] : L"";
}

// Must keep the same order as the table in comparatorSymbol(). Code 0 has a name here although its
// symbol is empty.
ulvo::String LoggerConditionEditor::comparatorName(std::uint8_t code)
{
    static constexpr std::array<const wchar_t*, 7> kNames = {L"None",
                                                             L"Less Than",
                                                             L"Greater Than",
                                                             L"Equal To",
                                                             L"Not Equal To",
                                                             L"Less Than or Equal To",
                                                             L"Greater Than or Equal To"};
    return code < kNames.size() ? kNames[code] : L"";
}

wxSizer* LoggerConditionEditor::build(wxWindow* parent)
{
    using namespace ulvo::gui::wx;
    const int gap = parent->FromDIP(kConditionGap);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_picker = new SetupSourceSelector(parent, 0);
    m_button = new Button(parent, ulvo::String());
    m_button->SetMinSize(wxSize(parent->FromDIP(kComparatorWidth), -1));
    m_value = new TextEdit(parent, L"0");
    auto* validator = new DoubleValidator();
    // An empty field has to pass the validator because store() takes it as 0.
    validator->allowEmpty = true;
    m_value->setValidator(ulvo::RCPtr<Validator>(validator));
    m_value->SetMinSize(wxSize(parent->FromDIP(kConditionValueWidth), -1));
    // Proportion 1 lets the picker take the spare width, while the button and the value keep
    // theirs.
    row->Add(m_picker, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(m_button, 0, wxEXPAND | wxLEFT, gap);
    row->Add(m_value, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
    // The button was created without text. m_comparator starts at 1, so a new row shows "<". This
    // runs before the signals are connected.
    setComparator(m_comparator);
    m_button->clicked.connect(this, [this] { onComparatorClicked(); });
    m_picker->sourceChanged.connect(this, [this] { changed(); });
    m_value->textChanged.connect(this, [this] { changed(); });
    return row;
}

void LoggerConditionEditor::load(LoggerSetupKvt* setup, const LoggerCondition* condition)
{
    if (!setup)
    {
        m_picker->setModels({}, {}, {});
        return;
    }
    std::vector<LogChannelList*> tables = {&setup->outputs()};
    std::vector<ulvo::String> titles = {ulvo::translate("Channels (Outputs)")};
    // Beacons are offered as a second group only when the setup has some, so the picker shows no
    // empty group.
    if (setup->beacons().count() > 0)
    {
        tables.push_back(&setup->beacons());
        titles.push_back(ulvo::translate("Beacons"));
    }
    m_picker->setModels(tables, tables, titles);
    // The channel lists are already renewed at this point; the comparator and the value are left
    // alone.
    if (!condition)
        return;
    m_picker->setSourceQuietly(condition->channel);
    setComparator(condition->comparator);
    m_value->setText(ulvo::toString(condition->value));
}

void LoggerConditionEditor::store(LoggerCondition& condition) const
{
    condition.channel = m_picker->source();
    condition.comparator = m_comparator;
    const ulvo::String text = m_value->text();
    // Three outcomes: empty text stores 0, "2.5" stores 2.5, and text that parseReal() rejects
    // leaves condition.value as the caller passed it.
    if (text.empty())
        condition.value = 0.0;
    else if (const std::optional<double> value = parseReal(text))
        condition.value = *value;
    // Comes last so that it works on the new channel, comparator and value.
    condition.updateMask();
}

void LoggerConditionEditor::setEnabled(bool enabled)
{
    m_picker->Enable(enabled);
    m_button->Enable(enabled);
    m_value->Enable(enabled);
}

// Does not fire `changed`, so load() can use it without reporting an edit; onComparatorClicked()
// fires it itself. An unknown code is kept and stored again, with a blank label and tooltip.
void LoggerConditionEditor::setComparator(std::uint8_t code)
{
    m_comparator = code;
    m_button->SetLabel(comparatorSymbol(code));
    m_button->SetToolTip(comparatorName(code));
}

// The code goes 0, 1, 2 and back to 0. A loaded code of 3 to 6 also drops to 0 at the first click,
// and further clicks cannot bring it back.
void LoggerConditionEditor::onComparatorClicked()
{
    // A click offers none, "<" and ">" only.
    setComparator(m_comparator == 0 ? 1 : m_comparator == 1 ? 2 : 0);
    changed();
}

ulvo::String LoggerConditionPairEditor::logicName(std::uint8_t code)
{
    static constexpr std::array<const wchar_t*, 6> kNames = {L"", L"AND", L"OR", L"NOR", L"XOR", L"NOT"};
    return code < kNames.size() ? kNames[code] : L"";
}

// Two columns: the caption beside the first condition, the logic box beside the second. Column 1
// takes the spare width.
wxFlexGridSizer* LoggerConditionPairEditor::build(wxWindow* parent, const ulvo::String& caption)
{
    using namespace ulvo::gui::wx;
    const int gap = parent->FromDIP(kConditionGap);
    auto* grid = new wxFlexGridSizer(2, gap, gap);
    grid->AddGrowableCol(1);
    // The spacer fills the caption's cell. Without it the first condition would slide into column
    // 0 and shift all that follows.
    if (caption.empty())
        grid->AddSpacer(0);
    else
    {
        m_caption = new Label(parent, caption);
        grid->Add(m_caption, 0, wxALIGN_CENTER_VERTICAL);
    }
    grid->Add(m_first.build(parent), 1, wxEXPAND);
    m_logic = new DataBoundComboBox<std::uint8_t>(parent);
    m_logic->SetMinSize(wxSize(parent->FromDIP(kLogicWidth), -1));
    // Gives the box its entries and a selection before its signal is connected.
    fillLogic(0);
    grid->Add(m_logic, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_second.build(parent), 1, wxEXPAND);
    m_logic->dataChanged.connect(this, [this] { onLogicChanged(); });
    m_first.changed.connect(this, [this] { changed(); });
    m_second.changed.connect(this, [this] { changed(); });
    return grid;
}

// Refills the box around a stored code. Code 1 gives blank, AND and OR with AND selected; code 3
// adds NOR as a fourth entry and selects it.
void LoggerConditionPairEditor::fillLogic(std::uint8_t stored)
{
    // Holds back dataChanged, so refilling does not pass for a choice by the user.
    const ulvo::SignalBlocker quiet(m_logic->dataChanged);
    m_logic->Clear();
    for (std::uint8_t code = 0; code <= kOfferedLogic; ++code)
        m_logic->Append(logicName(code), code);
    // A stored operator the box does not offer stays shown, and stored, until another is picked.
    if (stored > kOfferedLogic && !logicName(stored).empty())
        m_logic->Append(logicName(stored), stored);
    m_logic->selectValue(stored);
}

// The enabled state is not touched, and fillLogic() is silent, so the owner calls setEnabled()
// afterwards to bring the second condition in line with the loaded operator.
void LoggerConditionPairEditor::load(LoggerSetupKvt* setup, const LoggerConditionPair* pair)
{
    if (!setup || !pair)
    {
        m_first.load(nullptr, nullptr);
        m_second.load(nullptr, nullptr);
        return;
    }
    m_first.load(setup, &pair->first);
    m_second.load(setup, &pair->second);
    // A code without a name, 6 or higher, is shown as the blank entry, and the next store() then
    // writes 0.
    fillLogic(logicName(pair->logic).empty() ? 0 : pair->logic);
}

void LoggerConditionPairEditor::store(LoggerConditionPair& pair) const
{
    m_first.store(pair.first);
    m_second.store(pair.second);
    // A box with no selection has no value to read, so it stores 0.
    pair.logic = m_logic->GetSelection() >= 0 ? m_logic->value() : 0;
}

void LoggerConditionPairEditor::setEnabled(bool enabled)
{
    // The label exists only if build() was given a caption.
    if (m_caption)
        m_caption->Enable(enabled);
    m_first.setEnabled(enabled);
    m_logic->Enable(enabled);
    // Entry 0 is the blank operator, so an index above 0 means that two conditions are joined.
    // With no operator the second one stays disabled even when the pair is enabled.
    m_second.setEnabled(enabled && m_logic->GetSelection() > 0);
}

void LoggerConditionPairEditor::onLogicChanged()
{
    // Runs setEnabled() again so the second condition follows the new operator. The check keeps a
    // disabled pair from being switched on by this.
    if (m_logic->IsEnabled())
        setEnabled(true);
    changed();
}

} // namespace ryn
