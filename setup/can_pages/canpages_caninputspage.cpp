/*
 * Shows a setup's CAN inputs in a grid and writes edits back through the entries the rows point
 * to. The grid's columns call setters that lead to the page's own methods, which change one or
 * more rows, announce the change and mark the setup modified. Adding and removing keep the row
 * model and the setup in step, one block at a time. The m_forwarding flag decides whether changes
 * in the model are passed on to the setup's listeners, and it is off while the rows are being
 * refilled.
 */
#include "canpages_caninputspage.h"

#include "canpages_caninputrules.h"
#include "canpages_cellstyle.h"
#include "canpages_pagekeys.h"

#include "setup_editor.h"
#include "setup_pagewiring.h"
#include "vmf_loggersetupkvt.h"

#include "settings_usersettings.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

namespace ryn
{

namespace
{

using Style = ulvo::gui::wx::GenericModelEditor::StyleFlags;
// Widths go by position, not by kind: the third serves Word or ComCode, and the fourth is used
// only when there is an Ext column.
constexpr int kColumnWidths[] = {160, 120, 80, 80};

} // namespace

// The column set is fixed here from the logger type; updateFromSetup() later renews the rows and
// the identifier style but not the columns.
SetupCANInputsPage::SetupCANInputsPage(SetupEditor* editor, int port) : SetupPageKvt(editor), m_port(port)
{
    // The setters reach the page while it lives, as the page family's row setters do.
    const ulvo::GuardedPtr<SetupCANInputsPage> page(this);
    SetupCANInputTraits::Setters setters;
    setters.name = [page](int row, const ulvo::String& name)
    { RowSetter<SetupCANInputsPage, ulvo::String>(page.get(), row, &SetupCANInputsPage::setName)(name); };
    setters.id = [page](int row, ulvo::CanId id)
    { RowSetter<SetupCANInputsPage, ulvo::CanId>(page.get(), row, &SetupCANInputsPage::setId)(id); };
    setters.comCode = [page](int row, std::uint32_t code)
    { RowSetter<SetupCANInputsPage, std::uint32_t>(page.get(), row, &SetupCANInputsPage::setComCode)(code); };
    setters.toggleExtended = [page](int row)
    {
        // The column functions hold the setters through shared state, so a call could come after
        // the page is gone; the guarded pointer is then empty.
        if (page)
            page->toggleExtended(row);
    };
    setters.editorMade = &followPageKeys;
    m_rows.traits() = SetupCANInputTraits(loggerType(), setters);
    m_rows.traits().setCanIdStyle(canIdFormat());

    int style = Style::kHeader | Style::kSorted | Style::kTypeToFind | Style::kNoMoves;
    if (addsBlocks())
        style |= Style::kAddButton | Style::kRemoveButton;
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_editor.create(this, style), 1, wxEXPAND | wxALL, spacing);
    m_decimal = new ulvo::gui::wx::CheckBox(this, ulvo::translate("Decimal IDs"));
    column->Add(m_decimal, 0, wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(column);

    m_editor.setModel(&m_rows);
    auto* grid = m_editor.grid();
    grid->setToggleCheckOnKey(true);
    // Both bounds are needed, as there are three or four columns depending on the logger type.
    for (std::size_t i = 0; i < m_rows.traits().kinds().size() && i < std::size(kColumnWidths); ++i)
    {
        grid->setColAlignment(kCanAlignLeft, static_cast<int>(i));
        grid->setColWidth(static_cast<int>(i), static_cast<float>(FromDIP(kColumnWidths[i])));
    }
    m_editor.onAdd = [this] { add(); };
    m_editor.onRemove = [this] { remove(); };
    grid->selectionChanged.connect(this, [this] { updateButtons(); });
    // m_forwarding starts false, so nothing is passed on before the first updateFromSetup() has
    // filled the rows.
    m_rows.changedSignal().connect(this,
                                   [this]
                                   {
                                       if (!m_forwarding)
                                           return;
                                       if (LoggerSetupKvt* setup = kvtSetup())
                                           setup->canInputs().notifyAllChanged();
                                   });
    m_decimal->clicked.connect(this, [this](bool decimal) { onDecimalIdsToggled(decimal); });
    m_decimal->SetValue((canIdFormat() & ulvo::kCanIdDecimal) != 0);
}

SetupCANInputsPage::~SetupCANInputsPage()
{
    // The row model is a member and dies before the base window's destructor runs, so the editor
    // must let go of it first.
    m_editor.setModel(nullptr);
}

bool SetupCANInputsPage::addsBlocks() const
{
    return SetupCANInputTraits::hasBlockColumns(loggerType());
}

void SetupCANInputsPage::updateFromSetup()
{
    m_forwarding = false;
    // An open cell editor remembers a row number of the old list, so the edit has to end before
    // the rows are replaced.
    m_editor.endEdit();
    // One replacement of all rows: views hear one removal and one insertion, not one per row.
    std::vector<LogChannelInfo::Ptr> rows;
    if (LoggerSetupKvt* setup = kvtSetup())
    {
        for (std::size_t i = 0; i < setup->inputCount(); ++i)
        {
            const LogChannelInfo::Ptr input = setup->inputAt(i);
            // A negative port takes every CAN input; otherwise sourceInt must equal the page's
            // port. Without a setup the list stays empty and the grid is cleared.
            if (setup->isCanInput(*input) && (m_port < 0 || input->sourceInt == m_port))
                rows.push_back(input);
        }
    }
    m_rows.assign(rows);
    m_forwarding = true;
    m_rows.traits().setCanIdStyle(canIdFormat());
    m_decimal->SetValue((canIdFormat() & ulvo::kCanIdDecimal) != 0);
    updateButtons();
}

// Collects from the whole setup and not from m_rows, which may hold one port only, so that a new
// block's identifier also takes the other ports' identifiers into account.
std::vector<ulvo::CanId> SetupCANInputsPage::setupCanIds() const
{
    std::vector<ulvo::CanId> ids;
    if (LoggerSetupKvt* setup = kvtSetup())
        for (std::size_t i = 0; i < setup->inputCount(); ++i)
        {
            const LogChannelInfo::Ptr input = setup->inputAt(i);
            if (setup->isCanInput(*input))
                ids.push_back(input->address);
        }
    return ids;
}

void SetupCANInputsPage::add()
{
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup || !addsBlocks())
        return;
    const unsigned used = m_port < 0 ? setup->loggedCanCodeCount() : setup->loggedCanCodeCount(m_port);
    const unsigned limit = m_port < 0 ? setup->maxLoggedCanCodes() : setup->maxLoggedCanCodesPerPort();
    // One more code must fit, as the four new inputs share one identifier. With a limit of 4 and 4
    // in use, 4 < 5 holds and nothing is added.
    if (limit < used + 1)
        return;
    std::vector<ulvo::String> names;
    for (const LogChannelInfo::Ptr& row : m_rows.elements())
        names.push_back(row->name);
    // Numbering continues from the rows shown here: if the highest is 4, the new inputs get 5 to
    // 8. An empty grid starts at 1.
    const int number = highestCanInputNumber(names, m_port) + 1;
    const ulvo::CanId id = nextCanInputBlockId(setupCanIds());
    for (const LogChannelInfo::Ptr& input : makeCanInputBlock(m_port, number, id, loggerType()))
    {
        // The same entry goes to the row model and to the setup.
        m_rows.append(input);
        setup->addInput(input);
    }
    rowsChanged();
    updateButtons();
    editor()->updateStatusText();
}

void SetupCANInputsPage::remove()
{
    LoggerSetupKvt* setup = kvtSetup();
    const ulvo::ModelSelection selection = m_editor.grid()->selectionForModel(&m_rows);
    if (setup && !selection.isEmpty() && selection.first().row() >= 0 &&
        selection.first().row() < m_rows.count())
    {
        // The first selected row decides the identifier, which is copied before any row goes.
        const ulvo::CanId id = m_rows.element(selection.first().row())->address;
        ulvo::ModelSelection block;
        for (int row = 0; row < m_rows.count(); ++row)
        {
            // The block is found by identifier, not by position, so every shown row with this
            // address is removed.
            if (m_rows.element(row)->address != id)
                continue;
            setup->removeInput(m_rows.element(row));
            // Indexes are only gathered here; removing rows inside the loop would shift those
            // still to be visited.
            block.add(m_rows.index(row, 0));
        }
        m_editor.clearSelection();
        m_rows.removeSelection(block);
        markModified();
    }
    updateButtons();
    editor()->updateStatusText();
}

void SetupCANInputsPage::setName(int row, const ulvo::String& name)
{
    if (row < 0 || row >= m_rows.count())
        return;
    // The name is written through the row's pointer; there is no separate write to the setup.
    m_rows.element(row)->name = name;
    rowsChanged();
}

void SetupCANInputsPage::setId(int row, ulvo::CanId id)
{
    if (row < 0 || row >= m_rows.count())
        return;
    // Integer division finds the start of the block: row 6 gives 4, so rows 4 to 7 change. This
    // relies on blocks lying in fours from row 0.
    const int first = row / 4 * 4;
    for (int i = first; i < first + 4 && i < m_rows.count(); ++i)
        m_rows.element(i)->address = id;
    rowsChanged();
}

void SetupCANInputsPage::setComCode(int row, std::uint32_t code)
{
    if (row < 0 || row >= m_rows.count())
        return;
    // The value arrives as 32 bits and the entry keeps the low 16.
    m_rows.element(row)->comcode = static_cast<std::uint16_t>(code);
    rowsChanged();
}

void SetupCANInputsPage::toggleExtended(int row)
{
    if (row < 0 || row >= m_rows.count())
        return;
    // A copy is needed because the loop overwrites the edited row's own address too; comparing
    // with the live value would miss the rows after it.
    const ulvo::CanId old = m_rows.element(row)->address;
    const ulvo::CanId toggled = toggledExtendedCanId(old);
    for (const LogChannelInfo::Ptr& input : m_rows.elements())
        if (input->address == old)
            input->address = toggled;
    rowsChanged();
}

// Every row is announced because one edit can change several. The model's signal also carries the
// news to the setup's listeners while forwarding is on.
void SetupCANInputsPage::rowsChanged()
{
    m_rows.notifyAllChanged();
    markModified();
}

void SetupCANInputsPage::updateButtons()
{
    const bool adds = addsBlocks();
    // Add depends on the logger type alone; the limit on codes is checked in add() when the button
    // is used.
    m_editor.setAddEnabled(adds);
    m_editor.setRemoveEnabled(adds && m_rows.count() > 0 &&
                              !m_editor.grid()->selectionForModel(&m_rows).isEmpty());
    m_editor.updateButtons();
}

void SetupCANInputsPage::onDecimalIdsToggled(bool decimal)
{
    UserSettings::instance().setHexCanIds(!decimal);
    UserSettings::instance().save();
    // The format is read again only after the new setting is stored.
    m_rows.traits().setCanIdStyle(canIdFormat());
    // An open identifier editor was created with the old style, so it is closed before the cells
    // are redrawn.
    m_editor.endEdit();
    m_rows.notifyAllChanged();
}

ulvo::SettingsProperties SetupCANInputsPage::stateSettings()
{
    // The port is part of the key, so each port's grid keeps its own state: port 1 uses
    // "SetupCANInputsPage/1/grid2".
    return {m_editor.stateSetting(ulvo::String(L"SetupCANInputsPage/%0/grid2").arg(m_port))};
}

void SetupCANInputsPage::onSettingsChanged()
{
    // The setting may have been changed elsewhere, so the style and the check box both follow it,
    // and nothing is saved here.
    m_rows.traits().setCanIdStyle(canIdFormat());
    m_decimal->SetValue((canIdFormat() & ulvo::kCanIdDecimal) != 0);
    m_rows.notifyAllChanged();
}

bool SetupCANInputsPage::Show(bool show)
{
    if (show)
        updateButtons();
    return SetupPageKvt::Show(show);
}

} // namespace ryn
