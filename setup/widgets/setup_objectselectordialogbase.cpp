/*
 * Feeds each tab through a chain of models: the page's own model, a hide proxy, a sort proxy and
 * then the grid. addPage builds that chain, clearPages and the destructor take the grids off it
 * before the proxies go, and pageIndexOf and selectIndex translate between the rows shown and the
 * root model. A pick ends the dialog with wxID_OK from a double click's release, Enter or the
 * select-none button. The sort mode is static: the constructor loads it from the user settings,
 * addPage applies it to new pages, and the destructor saves it.
 */
#include "setup_objectselectordialogbase.h"

#include "settings_usersettings.h"

#include "ulvo_gui_wx_bitmapbutton.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridkbdfind.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_placement.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_model.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{

// applySort is the one writer and keeps the value within 0 to 2, so the casts to ModelSortMode
// elsewhere need no check of their own.
int ObjectSelectorDialogBase::s_sortMode = 0;

namespace
{

constexpr long kChooserStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER;

bool isEnter(int key)
{
    return key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
}

} // namespace

ObjectSelectorDialogBase::ObjectSelectorDialogBase(wxWindow* parent, const ulvo::String& title)
    : Dialog(parent, title, kChooserStyle)
{
    m_topPanel = new wxPanel(this);
    m_sortButton = new ulvo::gui::wx::BitmapToggleButton(m_topPanel);
    // The item values are the sort modes themselves: applySort gives the same number to the button
    // and to the proxies, so the two must stay in step.
    m_sortButton->addItem(0, ulvo::gui::wx::ThemedPngIcon(L"sort-none.png"));
    m_sortButton->addItem(1, ulvo::gui::wx::ThemedPngIcon(L"sort-asc.png"));
    m_sortButton->addItem(2, ulvo::gui::wx::ThemedPngIcon(L"sort-desc.png"));
    m_tabs = new ulvo::gui::wx::TabControl(m_topPanel);
    m_selectNoneButton = new ulvo::gui::wx::Button(this, ulvo::translate("Select &None"));
    m_okButton = ulvo::gui::wx::CreateOkButton(this);
    m_cancelButton = ulvo::gui::wx::CreateCancelButton(this);
    m_okButton->SetDefault();
    layoutDialog();
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(250, 400)));
    SetMinSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(250, 300)));

    // Update events keep coming while the application idles, so OK follows the selection, tab
    // changes and removed pages without a connection to each grid. Skip leaves the events to other
    // handlers.
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& event)
         {
             event.Skip();
             updateOk();
         });
    m_tabs->windowSelected.connect(this, [this] { attachFind(); });
    m_sortButton->valueChanged.connect(this, [this](int mode) { applySort(mode); });
    m_selectNoneButton->clicked.connect(this, [this] { selectNone(); });

    // The controller must exist before the first addPage, which ends in attachFind and uses it
    // without a null check.
    m_findController = std::make_unique<ulvo::gui::wx::GridKbdFindController>();
    attachFind();
    // The dialog may itself be the application's top window when no other is open; it is then left
    // where it is.
    if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr; top && top != this)
        ulvo::gui::wx::centreOver(this, top);
    // No page exists yet, so this sets only the shared mode and the button. The proxies made later
    // take the mode in addPage.
    applySort(UserSettings::instance().objectSelectionSort);
}

ObjectSelectorDialogBase::~ObjectSelectorDialogBase()
{
    UserSettings& settings = UserSettings::instance();
    settings.objectSelectionSort = s_sortMode;
    settings.save();
    // The grids are child windows and outlive this class's members, because the base destructor
    // destroys them. They must let go of the sort proxies before those members are destroyed.
    for (ulvo::gui::wx::ModelGridAuto* grid : m_grids)
        grid->setModel(nullptr);
}

void ObjectSelectorDialogBase::layoutDialog()
{
    const int gap = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_sortButton, 0, wxTOP | wxBOTTOM, gap);
    column->Add(m_tabs, 1, wxEXPAND);
    m_topPanel->SetSizer(column);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(m_selectNoneButton, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddSpacer(gap);
    buttons->Add(m_okButton, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddSpacer(gap);
    buttons->Add(m_cancelButton, 0, wxALIGN_CENTER_VERTICAL);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_topPanel, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    outer->Add(buttons, 0, wxEXPAND | wxALL, gap);
    SetSizer(outer);
}

// The index names the proxy slot, but the grid goes to the end of m_grids. Page numbers given to
// gridAt therefore match the index when pages are added in the order 0, 1, 2.
void ObjectSelectorDialogBase::addPage(ulvo::Model* model, const ulvo::String& title, int index)
{
    if (index < 0)
        return;
    auto* grid = new ulvo::gui::wx::ModelGridAuto(m_tabs->pagePanel());
    grid->setSelectionMode(m_multipleSelection ? 4 : 1);
    m_grids.push_back(grid);
    // Both proxy lists grow to reach the slot. With index 2 and empty lists the size is 3: three
    // hide proxies are made, while sort slots 0 and 1 stay null, which is why applySort tests each
    // slot.
    const auto size = static_cast<std::size_t>(index) + 1;
    while (m_hideProxies.size() < size)
        m_hideProxies.push_back(std::make_unique<ulvo::ModelProxyHide>());
    if (m_sortProxies.size() < size)
        m_sortProxies.resize(size);

    ulvo::ModelProxyHide& hide = *m_hideProxies[static_cast<std::size_t>(index)];
    hide.setSourceModel(model);
    // The filter goes through the virtual isRowHidden, so a derived chooser decides about the
    // rows. It is installed switched off.
    hide.setFilter([this](ulvo::Model* source, int row) { return isRowHidden(source, row); });
    hide.setActive(false);
    ulvo::RCPtr<ulvo::ModelProxySort> sort(new ulvo::ModelProxySort());
    sort->setSourceModel(&hide);
    sort->setSort(0, static_cast<ulvo::ModelSortMode>(s_sortMode));
    sort->ensureSorted();
    // The stored reference keeps the proxy alive after the local pointer goes out of scope.
    m_sortProxies[static_cast<std::size_t>(index)] = sort;

    grid->setModel(sort.get());
    m_tabs->addPage(grid, ulvo::gui::wx::PageInfo{title});
    m_tabs->relayout();
    armPicking(grid);
    attachFind();
}

void ObjectSelectorDialogBase::armPicking(ulvo::gui::wx::ModelGridAuto* grid)
{
    grid->viewport()->SetToolTip(ulvo::translate("Double Click for Quick Selection"));
    const ulvo::GuardedPtr<ulvo::gui::wx::ModelGridAuto> guarded(grid);
    // A double click that no press selected before still picks the row it is on.
    grid->doubleClicked.connect(this,
                                [this, guarded](const ulvo::ModelIndex& index)
                                {
                                    if (guarded && index.isValid() && guarded->selection().isEmpty())
                                        guarded->setSelection(ulvo::ModelSelection(index));
                                    // The dialog is not ended here but in onGridRelease. Closing
                                    // it while the button is still down would leave the release to
                                    // whatever window lies beneath.
                                    m_doubleClickArmed = true;
                                });
    grid->viewport()->Bind(wxEVT_LEFT_UP, &ObjectSelectorDialogBase::onGridRelease, this);
    grid->viewport()->Bind(wxEVT_CHAR_HOOK, &ObjectSelectorDialogBase::onGridKey, this);
}

// The flag tells the release of a double click from that of a plain click, which only passes on to
// the grid. It is cleared before the selection is tested, so a double click that picked nothing
// does not make the next plain click close the dialog.
void ObjectSelectorDialogBase::onGridRelease(wxMouseEvent& event)
{
    event.Skip();
    if (!m_doubleClickArmed)
        return;
    m_doubleClickArmed = false;
    ulvo::gui::wx::ModelGridAuto* grid = currentGrid();
    if (grid && !grid->selection().isEmpty())
        finish(wxID_OK);
}

// The hook sees the key before the grid does, so a plain Enter never reaches the grid's own
// handling. Enter with a modifier, like other keys, is passed on.
void ObjectSelectorDialogBase::onGridKey(wxKeyEvent& event)
{
    if (isEnter(event.GetKeyCode()) && !event.HasAnyModifiers())
        finish(wxID_OK);
    else
        event.Skip();
}

// Takes the chain apart from the display backwards: grids, tabs, sort proxies, then the hide
// proxies that are their sources. The members' declaration order gives the proxies the same
// sequence on destruction.
void ObjectSelectorDialogBase::clearPages()
{
    for (ulvo::gui::wx::ModelGridAuto* grid : m_grids)
        grid->setModel(nullptr);
    m_tabs->clear();
    m_grids.clear();
    m_sortProxies.clear();
    m_hideProxies.clear();
}

bool ObjectSelectorDialogBase::isRowHidden(ulvo::Model*, int)
{
    return false;
}

// The cast gives null when no tab is selected or the window is not such a grid, so callers test
// the result.
ulvo::gui::wx::ModelGridAuto* ObjectSelectorDialogBase::currentGrid() const
{
    return dynamic_cast<ulvo::gui::wx::ModelGridAuto*>(m_tabs->selectedWindow());
}

ulvo::gui::wx::ModelGridAuto* ObjectSelectorDialogBase::gridAt(int page) const
{
    return page >= 0 && page < pageCount() ? m_grids[static_cast<std::size_t>(page)] : nullptr;
}

// The row counts as displayed, after sorting and hiding. With three rows in descending order and
// none hidden, grid row 0 may be row 2 of the root model; mapToRoot undoes both proxies.
ulvo::ModelIndex ObjectSelectorDialogBase::pageIndexOf(int page, int gridRow) const
{
    const ulvo::gui::wx::ModelGridAuto* grid = gridAt(page);
    ulvo::Model* shown = grid ? grid->model() : nullptr;
    if (!shown || gridRow < 0 || gridRow >= shown->rowCount())
        return ulvo::ModelIndex::invalid;
    return shown->mapToRoot(shown->index(gridRow, 0));
}

void ObjectSelectorDialogBase::focusCurrentGrid()
{
    if (ulvo::gui::wx::ModelGridAuto* grid = currentGrid())
        grid->viewport()->SetFocus();
}

void ObjectSelectorDialogBase::selectIndex(const ulvo::ModelIndex& index)
{
    ulvo::gui::wx::ModelGridAuto* grid = currentGrid();
    ulvo::Model* shown = grid ? grid->model() : nullptr;
    if (!shown || !index.isValid())
        return;
    // The index belongs to the root model, not to the sort proxy the grid shows, so the root is
    // named for the grid to translate from.
    grid->setSelectionFromModel(shown->rootModel(), ulvo::ModelSelection(index));
    grid->scrollToCurrent();
}

void ObjectSelectorDialogBase::setMultipleSelection(bool on)
{
    m_multipleSelection = on;
    for (ulvo::gui::wx::ModelGridAuto* grid : m_grids)
        grid->setSelectionMode(on ? 4 : 1);
}

void ObjectSelectorDialogBase::placeCentredOn(const wxPoint& point)
{
    // A point outside every display gives wxNOT_FOUND, which is negative and must not reach the
    // unsigned display number below.
    const int display = wxDisplay::GetFromPoint(point);
    if (display == wxNOT_FOUND)
        return;
    const wxRect area = wxDisplay(static_cast<unsigned>(display)).GetClientArea();
    Move(ulvo::gui::wx::placedOnDisplay(GetSize(), point, area));
}

void ObjectSelectorDialogBase::applySort(int mode)
{
    // A mode outside the range is pulled to the nearest end: a stored 7 becomes 2, and -1 becomes
    // 0.
    s_sortMode = std::clamp(mode, 0, 2);
    m_sortButton->selectValue(s_sortMode);
    for (const ulvo::RCPtr<ulvo::ModelProxySort>& sort : m_sortProxies)
    {
        if (sort)
            sort->setSort(0, static_cast<ulvo::ModelSortMode>(s_sortMode));
    }
}

// Ends with wxID_OK, not Cancel, so that the empty selection counts as a choice. It calls finish
// directly because updateOk disables the OK button when nothing is selected.
void ObjectSelectorDialogBase::selectNone()
{
    if (ulvo::gui::wx::ModelGridAuto* grid = currentGrid())
        grid->setSelection(ulvo::ModelSelection());
    finish(wxID_OK);
}

void ObjectSelectorDialogBase::updateOk()
{
    ulvo::gui::wx::ModelGridAuto* grid = currentGrid();
    m_okButton->Enable(grid && !grid->selection().isEmpty());
}

void ObjectSelectorDialogBase::attachFind()
{
    if (ulvo::gui::wx::ModelGridAuto* grid = currentGrid())
        m_findController->attach(grid);
}

} // namespace ryn
