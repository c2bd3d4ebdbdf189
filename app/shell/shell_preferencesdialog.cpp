/*
 * Runs the preferences dialog, whose grids edit UserSettings directly. A memento holds the state
 * to return to: it is taken when the dialog opens and again after each Apply, and Cancel restores
 * it. Changes come back through the settings broadcast, which refreshes the grids and enables
 * Apply, except for broadcasts the dialog caused itself, which m_ownBroadcasts counts. The page
 * last shown is kept in g_lastPage when the dialog is accepted or rejected.
 */
#include "shell_preferencesdialog.h"

#include "shell_cachepropertypanel.h"
#include "shell_colourpreferences.h"

#include "settings_settingsmemento.h"
#include "settings_usersettings.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_pagecontainer.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_settings.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

namespace ryn
{

namespace
{

// Shared by every dialog of the run, not saved.
int g_lastPage = 0;

} // namespace

SimplePropertyPanel::SimplePropertyPanel(wxWindow* parent)
    : PropertyGridPanel(parent, wxBORDER_THEME), m_model(new ulvo::PropertyModel)
{
    grid()->setCellRenderer(
        ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(new ulvo::gui::wx::PropertyGridCellRenderer));
    grid()->setEditorFactory(m_model.get());
}

SimplePropertyPanel::~SimplePropertyPanel()
{
    // The grid goes with the children, after the model it shows.
    clear();
    m_model = nullptr;
}

void SimplePropertyPanel::attachModel()
{
    // The model must be filled by now: restoring the expansion and selecting the first row both
    // work on the rows it supplies.
    grid()->setModel(m_model.get());
    restoreExpansion();
    // The description pane opens on the first setting's help, not empty.
    grid()->selectFirstRowIfNone();
}

PreferencesDialog::PreferencesDialog(wxWindow* parent, const ulvo::String& title)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* content = new ulvo::gui::wx::Panel(this, 0);
    // Taken before the pages exist, so it holds the settings as they were before the dialog could
    // change them.
    m_memento = UserSettings::instance().createMemento();
    m_pageList = new wxListView(content, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxLC_ICON | wxLC_SINGLE_SEL | wxBORDER_NONE, wxDefaultValidator, "listCtrl");
    m_pages = new ulvo::gui::wx::PageContainer(content);
    m_pageList->SetBackgroundColour(ulvo::gui::wx::SystemColour(5));
    m_pageList->SetForegroundColour(ulvo::gui::wx::SystemColour(8));
    ulvo::gui::wx::Button* ok = ulvo::gui::wx::CreateOkButton(content);
    ulvo::gui::wx::Button* cancel = ulvo::gui::wx::CreateCancelButton(content);
    m_applyButton = new ulvo::gui::wx::Button(content, ulvo::translate(L"&Apply"), 0, wxID_APPLY);

    m_general = new SimplePropertyPanel(m_pages);
    m_folders = new SimplePropertyPanel(m_pages);
    m_colours = new ColourPreferencesPanel(m_pages);
    m_gauges = new GaugePropertyPanel(m_pages);
    m_cache = new CachePropertyPanel(m_pages);

    m_images = new wxImageList(48, 48, true, 1);
    // This array, the names and the pages below run in parallel: index i is at once the icon, the
    // list item and the page in the container. A new page needs an entry in each, in the same
    // place, and a higher kPageCount.
    const wchar_t* icons[kPageCount] = {L"icon_general_png", L"icon_bigfolder_png", L"icon_colours_png",
                                        L"icon_tacho_48_png", L"icon_cache_png"};
    for (const wchar_t* icon : icons)
        m_images->Add(ulvo::gui::wx::PngBitmap(icon));
    m_pageList->SetImageList(m_images, wxIMAGE_LIST_NORMAL);
    const wchar_t* names[kPageCount] = {L"General", L"Folders", L"Colours", L"Gauges", L"Cache"};
    wxWindow* pages[kPageCount] = {m_general, m_folders, m_colours, m_gauges, m_cache};
    for (int i = 0; i < kPageCount; ++i)
    {
        const long item = m_pageList->InsertItem(i, ulvo::translate(names[i]), i);
        m_pageList->SetItemPtrData(item, wxUIntPtr(pages[i]));
        m_pages->addPage(pages[i]);
    }
    // The models are defined before attachModel shows them.
    UserSettings::instance().defineGeneralProperties(m_general->model());
    UserSettings::instance().defineFolderProperties(m_folders->model());
    m_general->attachModel();
    m_folders->attachModel();
    // The list's selection event is not bound yet, so selectPage has to switch the container
    // itself.
    selectPage(g_lastPage);

    wxRect last;
    // Makes the icon column one item wide and tall enough for the last item. With spacing 90 by 80
    // and the last item at y 300 with height 70, that is 91 wide and 300 + 70 + 40 - 1 = 409 high.
    if (m_pageList->GetItemRect(kPageCount - 1, last))
    {
        const wxSize spacing = m_pageList->GetItemSpacing();
        m_pageList->SetMinSize(wxSize(spacing.x + 1, last.y + last.height + spacing.y / 2 - 1));
    }

    const int gap = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 5));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_pageList, 0, wxEXPAND | wxRIGHT, gap);
    row->Add(m_pages, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    for (wxWindow* button :
         {static_cast<wxWindow*>(ok), static_cast<wxWindow*>(cancel), static_cast<wxWindow*>(m_applyButton)})
        buttons->Add(button, 0, wxLEFT, gap);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 1, wxEXPAND);
    column->AddSpacer(gap);
    column->Add(buttons, 0, wxEXPAND);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, gap);
    content->SetSizer(border);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(content, 1, wxEXPAND);
    SetSizer(all);
    // A default size; the stored geometry is loaded at the end of the constructor and can replace
    // it.
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(640, 640)));
    Centre(wxBOTH);

    m_pageList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { onPageSelected(); });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { onApply(); }, wxID_APPLY);
    ulvo::gui::wx::SettingsChangedEvent::broadcast().connect(this, [this] { onSettingsChanged(); });
    // The tacho defaults change no setting the program broadcasts; the gauges follow them directly.
    m_gauges->tachoPage()->model().propertyChangedSignal.connect(this, [this](ulvo::Property*)
                                                                 { m_applyButton->Enable(); });
    // Apply starts disabled and is enabled by a settings broadcast from elsewhere or by a change
    // to the tacho defaults.
    m_applyButton->Disable();
    ulvo::loadSettingsProperties(settings(), UserSettings::instance());
}

PreferencesDialog::~PreferencesDialog()
{
    ulvo::gui::wx::SettingsChangedEvent::broadcast().disconnectReceiver(this);
    m_gauges->tachoPage()->model().propertyChangedSignal.disconnectReceiver(this);
    // The geometry is read from the window, so it is saved while the dialog still exists.
    ulvo::saveSettingsProperties(settings(), UserSettings::instance());
    m_memento = nullptr;
    // SetImageList leaves ownership with the dialog, and the list view is destroyed later with the
    // other children. It must let go of the images before they are deleted.
    m_pageList->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
    delete m_images;
}

ulvo::SettingsProperties PreferencesDialog::settings()
{
    ulvo::SettingsProperties list;
    // Loading and saving both go through this list, so they use the same key.
    ulvo::addSettingsProperty(list, ulvo::gui::wx::GeometrySetting(L"preferences/geometry", this));
    return list;
}

void PreferencesDialog::selectPage(int index)
{
    if (index == -1)
        index = g_lastPage;
    // g_lastPage is filled from currentPage() and may itself be -1, so the value is tested again.
    if (index == -1)
        return;
    if (index >= 0 && index < m_pageList->GetItemCount())
        m_pageList->Select(index);
    m_pages->setCurrentPageIndex(index);
}

int PreferencesDialog::currentPage() const
{
    return m_pages->currentPageIndex();
}

void PreferencesDialog::onPageSelected()
{
    // The answer is -1 when no item is selected; the page shown then stays.
    const long item = m_pageList->GetFirstSelected();
    if (item >= 0)
        m_pages->setCurrentPageIndex(int(item));
}

bool PreferencesDialog::Show(bool show)
{
    // The dialog is reused, so each opening from hidden takes a new snapshot. Calling Show on a
    // visible dialog keeps the old one, and Cancel still undoes what was edited since it opened.
    if (show && !IsShown())
        m_memento = UserSettings::instance().createMemento();
    return Dialog::Show(show);
}

void PreferencesDialog::closeEditors(ulvo::CloseEditorAction action)
{
    for (SimplePropertyPanel* page : settingsGrids())
        page->grid()->closeEditor(action);
}

std::vector<SimplePropertyPanel*> PreferencesDialog::settingsGrids() const
{
    // The cache page is not among these grids, so a broadcast does not refresh it and Apply and
    // Cancel do not end edits there.
    std::vector<SimplePropertyPanel*> grids{m_general, m_folders};
    for (ColourPropertyPanel* tab : m_colours->tabs())
        grids.push_back(tab->propertyPanel());
    grids.push_back(m_gauges->tachoPage());
    return grids;
}

void PreferencesDialog::onApply()
{
    // Counted before the broadcast is queued, so that onSettingsChanged knows it as the dialog's
    // own. The count goes from 0 to 1 here and back to 0 on arrival, and Apply stays disabled; a
    // broadcast arriving at 0 enables it.
    ++m_ownBroadcasts;
    ulvo::gui::wx::SettingsChangedEvent::broadcastDeferred();
    // An open cell edit must reach the settings before they are saved, and the new snapshot must
    // follow both, or a later Cancel would undo what was applied.
    closeEditors(ulvo::CloseEditorAction::Commit);
    UserSettings::instance().saveAll();
    m_memento = UserSettings::instance().createMemento();
    m_applyButton->Disable();
}

void PreferencesDialog::accept()
{
    // Noted before the dialog closes, for selectPage(-1) and for the next dialog of the run.
    g_lastPage = currentPage();
    onApply();
    Dialog::accept();
}

void PreferencesDialog::reject()
{
    g_lastPage = currentPage();
    // Dropped first: an editor committing after the restore would undo it.
    closeEditors(ulvo::CloseEditorAction::Cancel);
    // Goes back to the last Apply, or to the opening of the dialog if there was none.
    if (m_memento)
        UserSettings::instance().restoreMemento(*m_memento);
    Dialog::reject();
}

void PreferencesDialog::onSettingsChanged()
{
    // The grids are refreshed for the dialog's own broadcasts too; those just skip enabling Apply.
    for (SimplePropertyPanel* page : settingsGrids())
        page->grid()->refreshAll();
    if (m_ownBroadcasts > 0)
    {
        --m_ownBroadcasts;
        return;
    }
    m_applyButton->Enable();
}

} // namespace ryn
