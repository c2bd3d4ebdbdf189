/*
 * Edits the dash display on one serial port: its display type, pages, default page and selected
 * items, with alarms and shift lights in separate windows. updateFromSetup carries the setup into
 * the controls, through refreshDash for a dash port and clearDash for other ports. The handlers go
 * the other way, writing inside an undo scope. The shared state is the page list behind both page
 * combo boxes, the page shown and the selection. After a change of pages the list is read again
 * first, then m_currentPage is set, and then normaliseSelection fits the selection to that page.
 */
#include "kpspages_pidashpage.h"
#include "kpspages_pidashids.h"

#include "kpspages_pidashitemeditor.h"
#include "kpspages_pidashlists.h"
#include "kpspages_updating.h"

#include "setup_class.h"
#include "setup_collectioneditor.h"
#include "setup_inputselector.h"
#include "setup_item.h"
#include "setup_loggersetupkps.h"
#include "setup_propertycombobox.h"
#include "setup_propertyform.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_brindleitem.h"
#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelcombobox.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_splitterlayout.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

namespace ryn
{
namespace
{

int dashDip(const wxWindow* window, int size)
{
    return static_cast<int>(ulvo::gui::wx::ScaleForDpi(window, size));
}

// Children that test false are passed over, and the result is null when no usable child of the
// type exists, so callers test the handle before use.
BL5_Item firstChildOfType(BL5_Item parent, std::uint16_t type)
{
    const kps::Item item(parent);
    for (int i = 0; i < item.childCount(type); ++i)
        if (const kps::Item child = item.child(type, i))
            return child.handle();
    return nullptr;
}

// A missing value reads as 0. A page without a number therefore counts as page 0, and so does the
// default page of a dash that stores none.
std::uint16_t u16Of(BL5_Item item, std::uint16_t vid)
{
    return kps::Item::valueOr<std::uint16_t>(item, vid, 0);
}

// Strictly below `ancestor`, following attached parents.
bool isBelowPage(BL5_Item item, BL5_Item ancestor)
{
    // The walk starts at the parent, so a page is not below itself. normaliseSelection relies on
    // this to drop the page from a selection that also holds one of its gauges.
    for (kps::Item at = kps::Item(item).parent(); at; at = at.parent())
        if (at.handle() == ancestor)
            return true;
    return false;
}

wxSizer* labelledColumn(ulvo::gui::wx::Label* label, wxWindow* control)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(label, 0, wxEXPAND);
    column->Add(control, 0, wxEXPAND);
    return column;
}

} // namespace

SetupPageKpsPiDash::SetupPageKpsPiDash(SetupEditor* editor, const kps::SerialPort& port)
    : SetupPageKps(editor), m_port(port)
{
    const int gap = dashDip(this, 5);
    m_splitter = new ulvo::gui::wx::SplitterLayout(this);
    m_view = new ulvo::gui::wx::Panel(this, 0);
    m_form = new kps::PropertyForm(this);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(buildTopRow(), 0, wxEXPAND);
    left->Add(buildPageRow(), 0, wxEXPAND | wxTOP, gap);
    left->Add(m_view, 1, wxEXPAND | wxTOP, gap);
    m_splitter->split(left, m_form, true);
    m_splitter->setPaneSizes(-1, dashDip(this, 300));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_splitter, 1, wxEXPAND | wxALL, gap);
    SetSizer(sizer);
    // The handlers are bound once every control they use exists, and updateFromSetup comes last
    // because it fills the form and the combo boxes made above.
    bindView();
    m_displayType->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { onDisplayTypeChosen(); });
    m_defaultCombo->indexChanged.connect(this, [this](ulvo::ModelIndex) { onDefaultPageChosen(); });
    m_pageCombo->indexChanged.connect(this, [this](ulvo::ModelIndex) { onPageChosen(); });
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { addPage(); });
    m_remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { removePage(); });
    m_alarmsButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { openAlarms(); });
    m_shiftButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { openShiftLights(); });
    assignHelpIds();
    updateFromSetup();
}

SetupPageKpsPiDash::~SetupPageKpsPiDash()
{
    // Set before any window goes: the handlers for the page, the default page and the display type
    // return at once while it is set, so a late change event cannot write to the setup during
    // teardown.
    m_closing = true;
    if (m_itemEditor)
        m_itemEditor->Destroy();
    endBand();
    // The combo boxes show the page list, which goes before the windows do.
    DestroyChildren();
}

wxSizer* SetupPageKpsPiDash::buildTopRow()
{
    const int gap = dashDip(this, 5);
    m_displayTypeLabel = new ulvo::gui::wx::Label(this, ulvo::translate("Display Type"));
    m_displayType = new kps::PropertyComboBox(this);
    m_pageSelectorLabel = new ulvo::gui::wx::Label(this, ulvo::translate("Page Selector Channel"));
    m_pageSelector = new kps::InputSelector(this);
    m_defaultLabel = new ulvo::gui::wx::Label(this, ulvo::translate("Default Page"));
    m_defaultCombo = new ulvo::gui::wx::ModelComboBox(this, wxCB_READONLY);
    // This box and the page box in buildPageRow show the same m_pages, so one reread serves both
    // while each keeps its own chosen row.
    m_defaultCombo->setModel(&m_pages);
    m_alarmsButton = new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon("warning.png"),
                                               ulvo::translate("Alarms"));
    m_shiftButton = new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon("gear.png"),
                                              ulvo::translate("Shift Lights"));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(labelledColumn(m_displayTypeLabel, m_displayType), 1, wxEXPAND);
    row->AddSpacer(gap);
    row->Add(labelledColumn(m_pageSelectorLabel, m_pageSelector), 1, wxEXPAND);
    row->AddSpacer(gap);
    row->Add(labelledColumn(m_defaultLabel, m_defaultCombo), 1, wxEXPAND);
    // The spacer has the same proportion as the three columns, so each column gets a quarter of
    // the width left over by the gaps and buttons.
    row->AddStretchSpacer();
    row->Add(m_alarmsButton, 0, wxALIGN_TOP | wxLEFT, gap);
    row->Add(m_shiftButton, 0, wxALIGN_TOP | wxLEFT, gap);
    return row;
}

wxSizer* SetupPageKpsPiDash::buildPageRow()
{
    const int gap = dashDip(this, 5);
    m_pageLabel = new ulvo::gui::wx::Label(this, ulvo::translate("Page"));
    m_pageCombo = new ulvo::gui::wx::ModelComboBox(this, wxCB_READONLY);
    m_pageCombo->setModel(&m_pages);
    m_add = new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon("plus.png"), ulvo::String());
    m_remove = new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon("delete.png"), ulvo::String());
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_pageLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(m_pageCombo, 1, wxEXPAND);
    row->Add(m_add, 0, wxEXPAND | wxLEFT, gap);
    row->Add(m_remove, 0, wxEXPAND | wxLEFT, gap);
    row->AddStretchSpacer();
    return row;
}

void SetupPageKpsPiDash::assignHelpIds()
{
    ulvo::AssignHelpId("SetupPageKpsPiDash/displayType", m_displayType);
    ulvo::AssignHelpId("SetupPageKpsPiDash/displayTypeLabel", m_displayTypeLabel);
    ulvo::AssignHelpId("SetupPageKpsPiDash/pageSelectChannel", m_pageSelector);
    ulvo::AssignHelpId("SetupPageKpsPiDash/pageSelectChannelLabel", m_pageSelectorLabel);
    ulvo::AssignHelpId("SetupPageKpsPiDash/defaultPage", m_defaultCombo);
    ulvo::AssignHelpId("SetupPageKpsPiDash/defaultPageLabel", m_defaultLabel);
    ulvo::AssignHelpId("SetupPageKpsPiDash/page", m_pageCombo);
    ulvo::AssignHelpId("SetupPageKpsPiDash/pageLabel", m_pageLabel);
    ulvo::AssignHelpId("SetupPageKpsPiDash/addPage", m_add);
    ulvo::AssignHelpId("SetupPageKpsPiDash/removePage", m_remove);
    ulvo::AssignHelpId("SetupPageKpsPiDash/alarmsButton", m_alarmsButton);
    ulvo::AssignHelpId("SetupPageKpsPiDash/shiftLightsButton", m_shiftButton);
    ulvo::AssignHelpId("SetupPageKpsPiDash/displayPanel", m_view);
    ulvo::AssignHelpId("SetupPageKpsPiDash/propertyForm", m_form);
}

// Brings the controls in line with the setup and can be run again at any change of it. The
// updating flag is held throughout, so filling the controls is not taken for input by the handlers
// that test it.
void SetupPageKpsPiDash::updateFromSetup()
{
    UpdatingScope updating(m_updating);
    const LoggerSetupKps* setup = kpsSetup();
    // All three must hold: a setup, a port item still attached to it, and a port use of dash
    // display. refreshDash uses the setup pointer without a test of its own and depends on this
    // check.
    m_isDashPort = setup != nullptr && kps::Item::isAttached(m_port.item) &&
                   u16Of(m_port.item, dash::kVidPortUse) == dash::kDashDisplayUse;
    if (m_isDashPort)
        refreshDash();
    else
        clearDash();
    collectItems();
    // normaliseSelection fills the form itself when it changed the selection. When it did not, the
    // form is filled here, because values may have changed under the same items.
    if (!normaliseSelection())
        showSelection();
    m_view->Refresh();
}

void SetupPageKpsPiDash::refreshDash()
{
    LoggerSetupKps* setup = kpsSetup();
    for (wxWindow* control :
         std::initializer_list<wxWindow*>{m_displayType, m_pageSelector, m_defaultCombo, m_pageCombo})
        control->Enable();
    m_pageSelector->setLoggerItem(setup->loggerItem());
    // The list keeps a pointer to the undo hook of this setup file, which is why clearDash takes
    // it away again.
    m_pages.setUndo(&setup->setupFile()->undoHook());
    m_display = firstChildOfType(m_port.item, dash::kTidDisplay);
    m_dash = firstChildOfType(m_port.item, dash::kTidDash);
    // An item no longer attached must not be looked up. If the page shown was removed, say by an
    // undo, previous is null here and the first page takes its place below.
    const BL5_Item previous = kps::Item::isAttached(m_currentPage) ? m_currentPage : nullptr;
    rereadPages();
    // The page shown stays the same item when the list changed under it.
    const int row = m_pages.rowOf(previous);
    m_currentPage = row >= 0 ? previous : nullptr;
    if (m_currentPage == nullptr && m_pages.rowCount() > 0)
        m_currentPage = m_pages.itemAt(0);
    showPage(m_currentPage);
    if (kps::Item::isAttached(m_dash))
    {
        m_pageSelector->setItems({m_dash});
        // The same value id means two things: on a page it is the page's own number, on the dash
        // it is the number of the default page. With 4 on the dash, the page numbered 4 is chosen
        // whatever its row; if two pages share the number, the first wins.
        const std::uint16_t number = u16Of(m_dash, dash::kVidPageNumber);
        for (int i = 0; i < m_pages.rowCount(); ++i)
            if (u16Of(m_pages.itemAt(i), dash::kVidPageNumber) == number)
            {
                m_defaultCombo->setSelection(m_pages.index(i, 0));
                break;
            }
    }
    else
        m_pageSelector->setItems({});
    showDisplayType();
    if (m_itemEditor)
        m_itemEditor->update();
    updateDialogs();
}

// Drops every item handle held from the setup, empties the page list and both page boxes, disables
// the controls and closes the windows, so that nothing still points into a setup that may be gone.
void SetupPageKpsPiDash::clearDash()
{
    m_selection.clear();
    m_display = nullptr;
    m_dash = nullptr;
    m_currentPage = nullptr;
    m_pages.setParent(nullptr, dash::kTidPage);
    m_pages.setUndo(nullptr);
    m_pageCombo->setSelection(ulvo::ModelIndex::invalid);
    m_defaultCombo->setSelection(ulvo::ModelIndex::invalid);
    m_displayType->setProperty(nullptr);
    m_displayType->showValueOf(Brindle5::Item());
    m_pageSelector->setItems({});
    for (wxWindow* control :
         std::initializer_list<wxWindow*>{m_displayType, m_pageSelector, m_defaultCombo, m_pageCombo})
        control->Disable();
    m_layout.clear();
    m_labelExtents.clear();
    closeDialogs();
}

// Setting the parent again makes the list follow the children the dash has now. It has to run
// after pages are added or deleted and before a row or index is taken from m_pages. Without an
// attached dash the list has no parent.
void SetupPageKpsPiDash::rereadPages()
{
    m_pages.setParent(kps::Item::isAttached(m_dash) ? m_dash : nullptr, dash::kTidPage);
}

// Gives null for no choice as well as for a row whose item is no longer attached, so callers need
// only one test.
BL5_Item SetupPageKpsPiDash::pageAtRow(const ulvo::gui::wx::ModelComboBox* combo) const
{
    const ulvo::ModelIndex index = combo->currentIndex();
    const BL5_Item page = index.isValid() ? m_pages.itemAt(index.row()) : nullptr;
    return kps::Item::isAttached(page) ? page : nullptr;
}

void SetupPageKpsPiDash::showPage(BL5_Item page)
{
    m_pageCombo->setSelection(page != nullptr ? m_pages.indexOf(page) : ulvo::ModelIndex::invalid);
}

// The property comes from the class of the display item. Without a class, as when the port has no
// display, both the property and the value are cleared instead of keeping those of an earlier
// item.
void SetupPageKpsPiDash::showDisplayType()
{
    const kps::Class* klass = kps::Item(m_display).schemaClass();
    m_displayType->setProperty(klass != nullptr ? klass->property(dash::kVidDisplayType) : nullptr);
    m_displayType->showValueOf(Brindle5::Item(klass != nullptr ? m_display : nullptr));
}

void SetupPageKpsPiDash::updateDialogs()
{
    LoggerSetupKps* setup = kpsSetup();
    if (m_alarms)
        m_alarms->setSetup(setup);
    if (m_shiftLights)
        m_shiftLights->setSetup(setup);
}

void SetupPageKpsPiDash::closeDialogs()
{
    if (m_itemEditor)
        m_itemEditor->Destroy();
    if (m_alarms)
    {
        // Destroy on a top-level window may only queue the deletion, so the window can outlive
        // this call. Unbinding it first keeps it from holding items of the setup meanwhile.
        m_alarms->setSetup(nullptr);
        m_alarms->Destroy();
    }
    if (m_shiftLights)
    {
        m_shiftLights->setSetup(nullptr);
        m_shiftLights->Destroy();
    }
}

void SetupPageKpsPiDash::addPage()
{
    if (!kps::Item::isAttached(m_dash))
        return;
    // Nothing is opened before the answer: a cancelled prompt leaves no empty step behind.
    const ulvo::String name = ulvo::gui::wx::msgbox::AppGetTextFromUser(
        ulvo::translate("Enter Page Name"), ulvo::translate("New Page"),
        ulvo::gui::wx::ThemedPngIcon("label.png"));
    if (name.empty())
        return;
    // The scope lasts to the end of the function, so the new page, its name and its number are
    // undone together.
    kps::SetupUndoScope scope(kps::Item(m_dash).setupFile(),
                              ulvo::String(ulvo::translate("Add Dash Page \"%0\"").arg(name)));
    // Starting at -1 gives the first page number 0. Gaps are not filled: with pages 0, 1 and 4 the
    // new one becomes 5, so it does not take over a number below the highest that the dash may
    // still name as its default.
    int highest = -1;
    for (int i = 0; i < kps::Item(m_dash).childCount(dash::kTidPage); ++i)
        if (const kps::Item page = kps::Item(m_dash).child(dash::kTidPage, i))
            highest = std::max<int>(highest, u16Of(page.handle(), dash::kVidPageNumber));
    const BL5_Item page = kps::addChildItem(m_dash, dash::kTidPage);
    if (page == nullptr)
        return;
    BL5_setUtf16(page, dash::kVidName, Brindle5::toUtf16(name).c_str());
    kps::Item::setInt16(page, dash::kVidPageNumber, static_cast<std::uint16_t>(highest + 1));
    // The list must know the new page before showPage asks it for the index.
    rereadPages();
    m_currentPage = page;
    showPage(page);
    normaliseSelection();
    collectItems();
    Refresh();
}

void SetupPageKpsPiDash::removePage()
{
    if (!kps::Item::isAttached(m_currentPage))
        return;
    // The name is read before the deletion, as both the question and the undo step show it.
    const ulvo::String name = ulvo::String(kps::Item(m_currentPage).utf8(dash::kVidName));
    const ulvo::String question = ulvo::String(
        ulvo::translate("Delete Page\n\nAre you sure you want to delete the page \"%0\"?").arg(name));
    if (ulvo::gui::wx::msgbox::AppMessageBox(question, wxYES_NO | wxICON_QUESTION | wxNO_DEFAULT) != wxID_YES)
        return;
    kps::SetupUndoScope scope(kps::Item(m_currentPage).setupFile(),
                              ulvo::String(ulvo::translate("Remove Dash Page \"%0\"").arg(name)));
    // The row is taken while the page still exists, to choose its neighbour afterwards. Of three
    // pages, deleting row 0 leaves row 0, now the former second page; deleting row 2 falls back to
    // row 1. After the last remaining page the row becomes -1 and no page is shown.
    const ulvo::ModelIndex current = m_pageCombo->currentIndex();
    int row = current.isValid() ? current.row() : -1;
    BL5_deleteItem(m_currentPage);
    m_currentPage = nullptr;
    rereadPages();
    if (row >= m_pages.rowCount())
        row = m_pages.rowCount() - 1;
    if (row >= 0)
        m_currentPage = m_pages.itemAt(row);
    showPage(m_currentPage);
    normaliseSelection();
    collectItems();
    Refresh();
}

void SetupPageKpsPiDash::onPageChosen()
{
    // The updating flag is not tested here: this handler writes nothing to the setup and only
    // follows the row shown in the box.
    if (m_closing)
        return;
    m_currentPage = pageAtRow(m_pageCombo);
    normaliseSelection();
    collectItems();
    m_view->Refresh();
}

void SetupPageKpsPiDash::onDefaultPageChosen()
{
    // refreshDash selects the default page while m_updating is set. Without this test, merely
    // showing the setup could write the value back as an undo step.
    if (m_updating || m_closing || !kps::Item::isAttached(m_dash))
        return;
    const BL5_Item page = pageAtRow(m_defaultCombo);
    if (page == nullptr)
        return;
    kps::SetupUndoScope scope(kps::Item(m_dash).setupFile(), ulvo::translate("Set Default Page"));
    // The page's number is stored, not its row, so the default stays with its page when rows
    // shift.
    kps::Item::setInt16(m_dash, dash::kVidPageNumber, u16Of(page, dash::kVidPageNumber));
}

void SetupPageKpsPiDash::onDisplayTypeChosen()
{
    if (m_updating || m_closing)
        return;
    // The inner block ends the undo step before the pages are read again, so the step holds the
    // display type alone.
    if (kps::Item::isAttached(m_display))
    {
        kps::SetupUndoScope scope(kps::Item(m_display).setupFile(), ulvo::translate("Set Display Type"));
        m_displayType->applyTo(Brindle5::Item(m_display));
    }
    rereadPages();
    m_currentPage = pageAtRow(m_pageCombo);
    m_pageCombo->setSelection(ulvo::ModelIndex::invalid);
    if (m_pages.rowCount() > 0)
        m_pageCombo->setSelection(m_pages.index(0, 0));
    normaliseSelection();
    m_view->Refresh();
}

// Keeps the selection to items strictly below the page shown, or to the page itself when none
// remain, or to the dash when there is no page. Returns true if the selection ended up different,
// in which case the form has already been refilled.
bool SetupPageKpsPiDash::normaliseSelection()
{
    const std::vector<BL5_Item> before = m_selection.items();
    const bool pageAttached = kps::Item::isAttached(m_currentPage);
    if (pageAttached && m_selection.size() == 1 && m_selection.contains(m_dash))
        m_selection.assign({m_currentPage});
    // Walks a copy, since remove changes the selection's own list. A page selected alone is
    // removed here and added again below; only the end result is compared with the start, so that
    // does not count as a change.
    for (BL5_Item item : std::vector<BL5_Item>(m_selection.items()))
        if (!pageAttached || !isBelowPage(item, m_currentPage))
            m_selection.remove(item);
    if (m_selection.empty())
    {
        if (pageAttached)
            m_selection.add(m_currentPage);
        else if (kps::Item::isAttached(m_dash))
            m_selection.add(m_dash);
    }
    const bool changed = before != m_selection.items();
    if (changed)
        showSelection();
    return changed;
}

void SetupPageKpsPiDash::showSelection()
{
    m_form->show(m_selection.items(), m_port.item);
}

// Acts on exactly one selected item and ignores pages. A one-bit item without reference 1 is
// toggled in place; everything else opens in the item editor.
void SetupPageKpsPiDash::editSelection()
{
    if (m_selection.size() != 1)
        return;
    const BL5_Item item = m_selection.items().front();
    const std::uint16_t type = kps::Item(item).type();
    if (type == dash::kTidPage || type == dash::kTidPageOther)
        return;
    KpsPiDashItem record;
    record.item = item;
    record.isBit = type == dash::kTidBit;
    record.integerValue = record.isBit;
    // A bit belongs to the gauge above it, so the gauge kind is read from the parent; any other
    // item is its own gauge.
    record.gauge = record.isBit ? kps::Item(item).parent().handle() : item;
    record.singleBit = record.isBit && kps::Item::valueOr<std::uint8_t>(item, dash::kVidBitLength, 0) == 1;
    record.gaugeKind = u16Of(record.gauge, dash::kVidKind);
    record.labelledKind = record.gaugeKind == 1 || record.gaugeKind == 2;
    if (record.singleBit && !kps::Item(item).reference(1))
    {
        kps::SetupUndoScope scope(kps::Item(item).setupFile(), ulvo::translate("Toggle annunciator bit"));
        const std::uint64_t state = kps::Item::valueOr<std::uint64_t>(item, dash::kVidFixedInteger, 0);
        // The value is treated as on or off: 0 becomes 1, and any other value, such as 5, becomes
        // 0.
        Brindle5::Item(item).setInt64IfChanged(dash::kVidFixedInteger, state == 0 ? 1 : 0);
        m_view->Refresh();
        return;
    }
    // Only one item editor is open at a time. Closing may already have taken the window away, so
    // the pointer is tested again before Destroy.
    if (m_itemEditor)
        m_itemEditor->Close();
    if (m_itemEditor)
        m_itemEditor->Destroy();
    m_itemEditor = new KpsPiDashItemEditorDialog(this, record);
    m_itemEditor->Show();
}

void SetupPageKpsPiDash::openAlarms()
{
    // A window that exists is shown and raised again rather than built twice; updateDialogs keeps
    // it bound to the setup in the meantime.
    if (m_alarms)
    {
        m_alarms->Show();
        m_alarms->Raise();
        return;
    }
    m_alarms = new KpsPiDashAlarmsDialog(this, m_port);
    m_alarms->setSetup(kpsSetup());
    m_alarms->Show();
}

void SetupPageKpsPiDash::openShiftLights()
{
    if (m_shiftLights)
    {
        m_shiftLights->Show();
        m_shiftLights->Raise();
        return;
    }
    m_shiftLights = new KpsPiDashShiftLightsDialog(this, m_port);
    // The constructor receives only the port, so the setup is handed over before the window is
    // first shown.
    m_shiftLights->setSetup(kpsSetup());
    m_shiftLights->Show();
}

} // namespace ryn
