/*
 * Lists the setup's outputs that are not maths channels as grid rows and edits them. The rows
 * share the channel objects with the setup, so a cell edit writes straight into the channel, while
 * adding, removing and moving must be done twice, in m_rows and in the setup, to keep both in the
 * same order. Cell edits go through writeTargets, which spreads them over the selection. Row
 * numbers here are those of m_rows, not of the possibly sorted grid or of the setup's own table.
 * Apart from construction and the key handler, most steps need a setup to be present.
 */
#include "kvt_outputspage.h"

#include "setup_editor.h"
#include "setup_logratemodel.h"
#include "setup_textclipboard.h"
#include "setup_zerotriggerdialog.h"

#include "log_channeltexts.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_modelproxysort.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{
namespace
{

constexpr int kOutputsStyle = 0xCEF;
constexpr int kWholeRowSelection = 4;
constexpr std::uint32_t kCountsAsCanFlag = 0x200;
const wchar_t* const kNamePrefix = L"Channel ";

} // namespace

// The order matters: the zero trigger bar must exist before layoutPage places it, layoutPage
// creates the grid, and connectControls needs both the grid and the buttons. m_rows serves as
// model, editor factory and sort policy at once, so it has to outlive the grid.
SetupOutputsPage::SetupOutputsPage(SetupEditor* editor)
    : SetupChannelGridPage(editor, L"SetupOutputsPage/grid"), m_clipboard(&TextClipboard::system())
{
    buildZeroTriggerBar();
    layoutPage();
    gridEditor().setModel(&m_rows);
    ulvo::gui::wx::AbstractModelGrid* grid = this->grid();
    grid->setEditorFactory(&m_rows);
    if (ulvo::ModelProxySort* proxy = gridEditor().sortProxy())
        proxy->setSortPolicy(&m_rows);
    grid->setAlternateRows(true);
    grid->columnAxis()->setLineWidth(1);
    grid->setSelectionMode(kWholeRowSelection);
    connectControls();
}

// The grid and its editors call back into this page's rows and handlers while they go: they go
// first, while those still stand.
SetupOutputsPage::~SetupOutputsPage()
{
    DestroyChildren();
}

void SetupOutputsPage::buildZeroTriggerBar()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_zeroPanel = new ulvo::gui::wx::Panel(this, 0L);
    m_zeroButton = new ulvo::gui::wx::Button(m_zeroPanel, ulvo::gui::wx::ThemedPngIcon(L"zero.png"),
                                             ulvo::translate("Zero Trigger..."));
    m_zeroLabel = new ulvo::gui::wx::Label(m_zeroPanel, L" ");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_zeroButton, 0, wxRIGHT, spacing);
    row->Add(m_zeroLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    row->AddStretchSpacer(1);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(row, 1, wxEXPAND | wxALL, spacing);
    m_zeroPanel->SetSizer(border);
}

void SetupOutputsPage::layoutPage()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_zeroPanel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    column->Add(gridEditor().create(this, kOutputsStyle), 1, wxEXPAND | wxALL, spacing);
    SetSizer(column, true);
}

void SetupOutputsPage::connectControls()
{
    ulvo::gui::wx::AbstractModelGrid* grid = this->grid();
    connectMultiSelection(grid->selectionChanged, *grid);
    connectGridSelection(*this, *grid);
    grid->Bind(wxEVT_KEY_DOWN, &SetupOutputsPage::onGridKey, this);
    grid->selectionChanged.connect(this, [this] { updateButtons(); });
    grid->contextMenuRequested.connect(this, [this] { onGridContextMenu(); });
    // The editor's own handlers end the edit and move the grid's rows; these run them first and
    // then change the setup to match.
    ulvo::gui::wx::GenericModelEditor& editor = gridEditor();
    // Drops the connection the button holds as its own receiver before connecting the page's
    // action. The actions call the editor's step themselves, and with both connected that step
    // would run twice for one click.
    const auto replace = [this](ulvo::gui::wx::Button* button, std::function<void()> action)
    {
        button->clicked.disconnectReceiver(button);
        button->clicked.connect(this, std::move(action));
    };
    replace(editor.addButton(),
            [this]
            {
                gridEditor().add();
                addOutput();
            });
    replace(editor.removeButton(),
            [this]
            {
                gridEditor().remove();
                removeSelected();
            });
    replace(editor.upButton(), [this] { moveSelected(-1); });
    replace(editor.downButton(), [this] { moveSelected(1); });
    m_zeroButton->clicked.connect(this, [this] { openZeroTriggerDialog(); });
}

void SetupOutputsPage::onGridKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Other keys are skipped on to the grid, which would otherwise lose its own key handling.
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_F2)
        grid()->editCurrentCell(true);
    else
        event.Skip();
}

// For the move buttons this can switch off but not on, since their present state is part of the
// condition; the editor has to set that state before this runs.
void SetupOutputsPage::updateButtons()
{
    const bool rows = m_rows.count() > 0 && !grid()->selection().isEmpty();
    gridEditor().setAddEnabled(true);
    gridEditor().setRemoveEnabled(rows);
    // The editor has just decided whether moves are possible at all (not while sorted).
    gridEditor().upButton()->Enable(rows && gridEditor().upButton()->IsEnabled());
    gridEditor().downButton()->Enable(rows && gridEditor().downButton()->IsEnabled());
}

void SetupOutputsPage::rebuildColumns()
{
    ulvo::gui::wx::AbstractModelGrid* grid = this->grid();
    // The widths in use have to be read before the columns are rebuilt; they are put back last,
    // over the default widths set in the loop.
    m_widths.capture(*grid);
    m_rows.traits().build(this);
    m_rows.reset();
    const auto& columns = m_rows.traits().columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        grid->setColAlignment(columns[i].alignment, static_cast<int>(i));
        grid->setColWidth(static_cast<int>(i), static_cast<float>(columns[i].width));
    }
    m_widths.apply(*grid);
}

// Refills the page from the setup. The link to the setup's output table is taken off first and put
// back once the rows are complete. An open cell edit is ended before the rows it belongs to are
// cleared.
void SetupOutputsPage::updateFromSetup()
{
    LoggerSetupKvt& setup = *kvtSetup();
    const std::vector<ulvo::Model*> tables = {&setup.outputs()};
    detachTableModels(m_rows, tables);
    saveState();
    endEdit();
    m_rows.clear();
    rebuildColumns();
    std::vector<ChannelRow> outputs;
    outputs.reserve(setup.outputs().elements().size());
    // Null entries are dropped because the rest of the page dereferences rows unchecked. Leaving
    // out maths channels makes row numbers differ from the setup's: of A, a maths channel and B, B
    // is row 1 here but entry 2 there. Calls to the setup therefore pass the channel, not its row.
    for (const ChannelRow& output : setup.outputs().elements())
        if (output && !output->flags.maths)
            outputs.push_back(output);
    m_rows.assign(outputs);
    updateZeroTriggerBar();
    updateZeroTriggerLabel();
    updateButtons();
    attachTableModels(m_rows, tables);
}

void SetupOutputsPage::statusChanged()
{
    markModified();
    editor()->updateStatusText();
}

// Translates the grid's selection into rows of m_rows and drops numbers outside it. Callers rely
// on ascending order: targetRows searches the result by bisection and removeSelected walks it
// backwards.
std::vector<int> SetupOutputsPage::selectedRows()
{
    std::vector<int> rows = grid()->selectionForModel(&m_rows).rows();
    std::erase_if(rows, [this](int row) { return row < 0 || row >= m_rows.count(); });
    return rows;
}

// An edit applies to the selected rows and the edited one, whether or not that is selected. With
// rows 1 and 4 selected, editing row 2 gives 1, 2, 4 and editing row 4 gives 1, 4. An edited row
// outside the list gives no targets, even if others are selected.
std::vector<int> SetupOutputsPage::targetRows(int editedRow)
{
    if (editedRow < 0 || editedRow >= m_rows.count())
        return {};
    std::vector<int> rows = selectedRows();
    if (!std::binary_search(rows.begin(), rows.end(), editedRow))
        rows.insert(std::lower_bound(rows.begin(), rows.end(), editedRow), editedRow);
    return rows;
}

// Applies one edit to all target rows, then reports the change once. With no targets it neither
// notifies nor marks the setup modified. Pass updateStatus for edits that should also refresh the
// editor's status text.
void SetupOutputsPage::writeTargets(int row, const std::function<void(LogChannelInfo&)>& write,
                                    bool updateStatus)
{
    const std::vector<int> rows = targetRows(row);
    if (rows.empty())
        return;
    for (const int target : rows)
        write(*m_rows.element(target));
    m_rows.notifyAllChanged();
    if (updateStatus)
        statusChanged();
    else
        markModified();
}

void SetupOutputsPage::setRate(int row, const LogRate& rate)
{
    writeTargets(
        row, [&](LogChannelInfo& channel) { channel.logRate = rate; }, true);
}

void SetupOutputsPage::setUnits(int row, const ulvo::units::UnitID& units)
{
    writeTargets(
        row, [&](LogChannelInfo& channel) { channel.setUnits(units); }, false);
}

void SetupOutputsPage::setSource(int row, const LogChannelInfo::Ptr& source)
{
    writeTargets(
        row,
        [&](LogChannelInfo& channel)
        {
            if (source)
                channel.setBase(source);
            else
                channel.detachFromBase();
        },
        true);
    endEdit();
}

void SetupOutputsPage::setSensor(int row, const ulvo::RCPtr<LogSensorInfo>& sensor)
{
    writeTargets(
        row, [&](LogChannelInfo& channel) { channel.setSensor(sensor); }, false);
}

void SetupOutputsPage::setInterpolation(int row, LCInterpolation mode)
{
    writeTargets(
        row,
        [&](LogChannelInfo& channel)
        {
            channel.interpolation = static_cast<std::int32_t>(mode);
            channel.defaultInterpolation = static_cast<std::int32_t>(mode);
        },
        false);
}

void SetupOutputsPage::setFormat(int row, const ulvo::String& text)
{
    writeTargets(
        row,
        [&](LogChannelInfo& channel)
        {
            channel.formatText = text;
            channel.updateFormatter();
        },
        false);
}

// Expects the edited row to hold its new sample format already and copies it, with the raw type,
// to the other target rows. The edited channel itself is passed over, as it is the source.
void SetupOutputsPage::copySampleFormat(int row)
{
    if (row < 0 || row >= m_rows.count())
        return;
    const ChannelRow edited = m_rows.element(row);
    writeTargets(
        row,
        [&](LogChannelInfo& channel)
        {
            if (&channel == edited.get())
                return;
            channel.sampleFormat = edited->sampleFormat;
            channel.setRawType(edited->rawType());
        },
        false);
}

ulvo::String SetupOutputsPage::nextChannelName() const
{
    const ulvo::String prefix(kNamePrefix);
    // Starting from -1 makes the first name "Channel 0". Names whose rest is not a number are
    // ignored and gaps are not filled: "Channel 0", "Channel 7" and "Channel x" lead to "Channel
    // 8".
    int largest = -1;
    for (const ChannelRow& row : m_rows.elements())
    {
        if (!row->name.StartsWith(prefix))
            continue;
        bool ok = false;
        const int number = row->name.mid(prefix.length()).toInt(&ok, -1);
        if (ok)
            largest = std::max(largest, number);
    }
    return prefix + ulvo::String::number(largest + 1);
}

// Adds a channel with its rate off at the end of both the setup and m_rows. It leaves marking the
// setup modified and refreshing the buttons to the caller, so that a paste can do this once for
// many rows.
LogChannelInfo::Ptr SetupOutputsPage::appendNewOutput(const ulvo::String& name)
{
    ChannelRow output = LogChannelInfo::create();
    output->logRate = LogRate(LogRate::Kind::Off, ulvo::Rational(1, 1));
    // The flag is added to the word the new channel came with, so its other flags stay.
    output->flags = LogChannelFlags::fromWord(output->flags.word() | kCountsAsCanFlag);
    output->name = name;
    kvtSetup()->addOutput(output);
    m_rows.append(output);
    return output;
}

LogChannelInfo::Ptr SetupOutputsPage::addOutput()
{
    ChannelRow output = appendNewOutput(nextChannelName());
    m_rows.notifyAllChanged();
    updateButtons();
    statusChanged();
    return output;
}

// Moves the last row to the given position, so it belongs directly after appendNewOutput. A
// negative position means the top; one at or past the last row leaves everything as it is, which
// also covers an empty list.
void SetupOutputsPage::moveToPosition(int position)
{
    const int last = m_rows.count() - 1;
    position = std::max(position, 0);
    if (position >= last)
        return;
    const ChannelRow output = m_rows.element(last);
    m_rows.moveRowsTo(ulvo::ModelSelection(ulvo::ModelIndex(last, 0)), position);
    // The setup moves an output one place at a time, so the single row move is repeated there in
    // steps. With five rows and position 2, the output goes from 4 to 2 in two steps.
    for (int step = last; step > position; --step)
        kvtSetup()->moveOutput(output, -1);
}

// Unlike addOutput, this refreshes neither the buttons nor the status text.
LogChannelInfo::Ptr SetupOutputsPage::insertOutput(int position)
{
    ChannelRow output = appendNewOutput(nextChannelName());
    moveToPosition(position);
    markModified();
    return output;
}

void SetupOutputsPage::removeSelected()
{
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return;
    LoggerSetupKvt& setup = *kvtSetup();
    // Going from the last row to the first keeps the remaining numbers valid. With rows 1 and 3
    // selected, removing 1 first would turn the old row 4 into row 3, and the wrong output would
    // go.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    {
        setup.removeOutput(m_rows.element(*row));
        m_rows.removeAt(*row);
        m_rows.notifyAllChanged();
    }
    updateButtons();
    statusChanged();
}

void SetupOutputsPage::moveSelected(int direction)
{
    // The channels are collected before the editor moves its rows, because afterwards the same row
    // numbers may name other outputs.
    std::vector<ChannelRow> moving;
    for (const int row : selectedRows())
        moving.push_back(m_rows.element(row));
    // Moving down has to start with the lowest output, or selected neighbours just swap places.
    // With A and B of A, B, C selected, B then A gives C, A, B, while A then B would end at A, B,
    // C again.
    if (direction > 0)
        std::reverse(moving.begin(), moving.end());
    if (direction < 0)
        gridEditor().moveUp();
    else
        gridEditor().moveDown();
    for (const ChannelRow& output : moving)
    {
        // Stop at the first refusal: if A and B are selected and A is already at the top, going on
        // would move B above A.
        if (!kvtSetup()->moveOutput(output, direction))
            break;
        markModified();
    }
}

void SetupOutputsPage::onGridContextMenu()
{
    LoggerSetupKvt& setup = *kvtSetup();
    std::vector<ChannelRow> rows;
    for (const int row : selectedRows())
        rows.push_back(m_rows.element(row));
    ulvo::gui::wx::MenuPopup menu;
    ulvo::gui::wx::MenuPopup* rates = menu.AppendSubMenu(ulvo::translate("Set Rate"), ulvo::gui::wx::Icon());
    const LogRateModel& model = setup.logRateModel();
    const ulvo::GuardedPtr<SetupOutputsPage> page(this);
    for (int entry = 0; entry < model.count(); ++entry)
    {
        const LogRate rate = model.element(entry);
        // The entry keeps its own copies of the rate and the channel pointers, so it changes the
        // outputs selected when the menu opened, whatever their row numbers are by then. The page
        // is held through a guarded pointer and looked up again before use, since it may be gone
        // when the entry runs.
        rates->Append(rate.describe(),
                      [page, rows, rate]
                      {
                          SetupOutputsPage* live = page.get();
                          if (!live)
                              return;
                          for (const ChannelRow& row : rows)
                              row->logRate = rate;
                          live->m_rows.notifyAllChanged();
                          live->statusChanged();
                      });
    }
    PopupMenu(&menu);
}

void SetupOutputsPage::updateZeroTriggerBar()
{
    const bool shown = kvtSetup()->showsZeroTrigger();
    m_zeroPanel->Show(shown);
    m_zeroButton->Show(shown);
    m_zeroLabel->Show(shown);
    // Laying out again gives the grid the space of a hidden bar, or makes room for a shown one.
    Layout();
}

void SetupOutputsPage::updateZeroTriggerLabel()
{
    const vmf::TriggerCondition& trigger = kvtSetup()->optionBlock().trigger;
    const ulvo::String text = conditionText(trigger.condition.channel.get(), trigger.condition.comparator,
                                            trigger.value, trigger.word);
    // A trigger without text shows a single blank, the same as the label's initial text. The panel
    // is laid out again because the new text may need a different width.
    m_zeroLabel->SetLabel(text.empty() ? ulvo::String(L" ") : text);
    m_zeroPanel->Layout();
}

void SetupOutputsPage::openZeroTriggerDialog()
{
    SetupZeroTriggerDialog dialog(this, *kvtSetup());
    dialog.ShowModal();
    // The label is read again from the setup however the dialog was closed, so it shows the
    // trigger the setup now holds.
    updateZeroTriggerLabel();
}

} // namespace ryn
