/*
 * Provides the preference pages for colours and gauges, and the handling of colour scheme files. A
 * ColourPropertyPanel pairs a property grid with a box of schemes found in two folders, the
 * pre-installed one and the user's own; loading and saving go through UserSettings.
 * ColourPreferencesPanel holds three of these, one per theme, and fills their grids from the
 * settings. After scheme files may have changed, refreshSchemes reads both folders again, so the
 * list on disk is the only record of which schemes exist.
 */
#include "shell_colourpreferences.h"

#include "shell_identity.h"
#include "shell_mainframe.h"
#include "shell_preferencesdialog.h"

#include "settings_usersettings.h"

#include "gaugestyle_tachostyle.h"

#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_bitmapbutton.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_settings.h"

#include <wx/sizer.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace ryn
{

namespace
{

namespace stdfs = std::filesystem;

int schemeGap(wxWindow* window)
{
    return static_cast<int>(ulvo::gui::wx::ScaleForDpi(window, 5));
}

bool hasSchemeExtension(const stdfs::path& path)
{
    // Compared in lower case, so "Night.UCS" counts as a scheme too.
    std::string extension = path.extension().string();
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values, which bytes above 127 give where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ucs";
}

// The scheme files directly in a folder, by name; none when it cannot be listed.
std::vector<stdfs::path> listSchemeFiles(const ulvo::String& folder)
{
    std::vector<stdfs::path> files;
    std::error_code error;
    // The error_code forms keep a missing or unreadable folder from throwing: the loop simply does
    // not start, or ends early with the files found so far.
    for (stdfs::directory_iterator it(stdfs::path(folder.utf8_string()), error), end; !error && it != end;
         it.increment(error))
    {
        // Separate from the loop's error, so that one entry whose type cannot be read is passed
        // over without ending the listing.
        std::error_code typeError;
        if (it->is_regular_file(typeError) && hasSchemeExtension(it->path()))
            files.push_back(it->path());
    }
    // Directory iteration has no defined order. Sorting gives the box the same order each time.
    std::sort(files.begin(), files.end());
    return files;
}

// Compares the text of the paths and never looks at the disk, so links are not resolved.
// Normalising makes "a/./b" equal to "a/b", and the second test accepts paths that differ only in
// case.
bool sameFolder(const ulvo::String& a, const ulvo::String& b)
{
    return stdfs::path(a.utf8_string()).lexically_normal().string() ==
               stdfs::path(b.utf8_string()).lexically_normal().string() ||
           a.CmpNoCase(b) == 0;
}

// Walks the tree below the node and relinks each property that is not a category. Categories are
// still descended into, and the starting node's own property is left alone.
void resetPropertyTree(ulvo::PropertyNode& node)
{
    for (const ulvo::RCPtr<ulvo::PropertyNode>& child : node.children())
    {
        if (ulvo::Property* property = child->property(); property != nullptr && !property->isCategory())
            property->relink();
        resetPropertyTree(*child);
    }
}

// Gives a reference into the settings, so chooseSchemeFile can both read the folder and store a
// new one through it.
ulvo::String& lastSettingsFolder()
{
    return UserSettings::instance().folders[SettingsFolderSlot];
}

// Runs the file dialog of Load and Save; empty when the user cancelled.
ulvo::String chooseSchemeFile(wxWindow* parent, const wchar_t* title, long style)
{
    ulvo::gui::wx::FileDialog dialog(parent, ulvo::translate(title), lastSettingsFolder(), ulvo::String(),
                                     ulvo::translate(L"Colour Schemes (*.ucs)|*.ucs"), style);
    dialog.SetName("filedlg");
    const ulvo::gui::wx::FileDialogChoice choice = ulvo::gui::wx::runFileDialogModal(dialog);
    if (choice.result != wxID_OK || choice.path.empty())
        return {};
    // Remembered only for a confirmed choice; cancelling keeps the earlier folder.
    lastSettingsFolder() = choice.directory;
    return choice.path;
}

ulvo::gui::wx::Icon radioIcon(bool checked)
{
    return ulvo::gui::wx::ThemedPngIcon(checked ? L"radio-checked.png" : L"radio-unchecked.png");
}

} // namespace

ulvo::String preinstalledSchemeFolder()
{
    // Not made: a read-only all-users folder would otherwise give way to the per-user one.
    const ulvo::String base = ulvo::fs::appFolder(ulvo::fs::FolderKind::CommonAppData, false);
    return ulvo::String((stdfs::path(base.utf8_string()) / "colour_schemes").string());
}

// Only puts the path together. The folder may not exist until addScheme creates it, and listing it
// before then gives no schemes.
ulvo::String userSchemeFolder()
{
    return ulvo::String((stdfs::path(ulvo::fs::userDataFolder().utf8_string()) / "colour_schemes").string());
}

ColourPropertyPanel::ColourPropertyPanel(wxWindow* parent) : Panel(parent, 0)
{
    m_properties = new SimplePropertyPanel(this);
    m_loadButton = new ulvo::gui::wx::Button(this, ulvo::translate(L"Load"), wxBU_EXACTFIT);
    m_saveButton = new ulvo::gui::wx::Button(this, ulvo::translate(L"Save"), wxBU_EXACTFIT);
    m_resetButton = new ulvo::gui::wx::Button(this, ulvo::translate(L"Reset Defaults"), wxBU_EXACTFIT);
    m_addButton =
        new ulvo::gui::wx::BitmapButton(this, ulvo::gui::wx::ThemedPngIcon(L"plus.png"), wxBORDER_NONE);
    m_removeButton =
        new ulvo::gui::wx::BitmapButton(this, ulvo::gui::wx::ThemedPngIcon(L"cross.png"), wxBORDER_NONE);
    m_schemeBox = new ulvo::gui::wx::ComboBox(this, wxCB_READONLY);
    m_schemeBox->SetMinSize(wxSize(static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 120)), -1));
    auto* label = new ulvo::gui::wx::Label(this, ulvo::translate(L"Scheme"));

    const int gap = schemeGap(this);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_loadButton, 0, wxRIGHT, gap);
    row->Add(m_saveButton, 0, wxRIGHT, gap);
    row->AddStretchSpacer();
    row->Add(m_resetButton, 0, wxRIGHT, gap);
    row->Add(label, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, gap);
    row->Add(m_schemeBox, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, gap);
    row->Add(m_addButton, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, gap);
    row->Add(m_removeButton, 0, wxALIGN_CENTRE_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_properties, 1, wxEXPAND);
    column->Add(row, 0, wxEXPAND | wxTOP, gap);
    SetSizer(column);

    // Filled before the handlers are connected, so the first fill cannot reach selectScheme.
    refreshSchemes();
    m_loadButton->clicked.connect(this, [this] { importColours(); });
    m_saveButton->clicked.connect(this, [this] { exportColours(); });
    m_resetButton->clicked.connect(this, [this] { resetDefaults(); });
    m_addButton->clicked.connect(this, [this] { addScheme(); });
    m_removeButton->clicked.connect(this, [this] { removeScheme(); });
    m_schemeBox->indexChanged.connect(this, [this](int index) { selectScheme(index); });
}

ColourPropertyPanel::~ColourPropertyPanel() = default;

// The panels for the three themes list the same folders. Reading them again on showing picks up a
// scheme that was added or removed from another tab.
bool ColourPropertyPanel::Show(bool show)
{
    if (show)
        refreshSchemes();
    return Panel::Show(show);
}

// Rebuilds the box and m_schemePaths together. Item i of the box must stay entry i of the list,
// because selectScheme and removeScheme use the box's index to find the path.
void ColourPropertyPanel::refreshSchemes()
{
    // Quiet while the items go, so that no scheme is loaded by the rebuild.
    m_refreshing = true;
    m_schemeBox->Clear();
    m_schemePaths.clear();
    for (const ulvo::String& folder : {preinstalledSchemeFolder(), userSchemeFolder()})
        for (const stdfs::path& file : listSchemeFiles(folder))
            m_schemePaths.push_back(ulvo::String(file.string()));
    // A second loop on purpose: each item is given the address of its path, and adding to the
    // vector while items were being made could move the earlier paths.
    for (ulvo::String& path : m_schemePaths)
    {
        const ulvo::String name = ulvo::String(stdfs::path(path.utf8_string()).filename().string());
        // Drops the four characters of ".ucs", whatever their case: "Night.ucs" has nine
        // characters and shows as "Night".
        m_schemeBox->Append(ulvo::String(name.Left(name.length() - 4)), &path);
    }
    // No scheme is shown as chosen after a rebuild, even if one was before.
    m_schemeBox->SetSelection(-1);
    m_refreshing = false;
}

// Ignores changes caused by a rebuild and the index -1 of an empty selection. The colours are
// loaded into the settings, but saveAll is not called here as it is after an import.
void ColourPropertyPanel::selectScheme(int index)
{
    if (m_refreshing || index < 0 || index >= int(m_schemePaths.size()))
        return;
    UserSettings::instance().loadColours(m_schemePaths[std::size_t(index)]);
}

// The properties change first, then the grid is redrawn from them, and the deferred broadcast lets
// the rest of the program follow.
void ColourPropertyPanel::resetDefaults()
{
    resetPropertyTree(*m_properties->model().root());
    m_properties->grid()->refreshAll();
    ulvo::gui::wx::SettingsChangedEvent::broadcastDeferred();
}

void ColourPropertyPanel::addScheme()
{
    wxTextEntryDialog prompt(this, ulvo::translate(L"Enter a name for the scheme"),
                             ulvo::translate(L"Add Scheme"), wxString(), wxOK | wxCANCEL | wxCENTRE);
    if (prompt.ShowModal() != wxID_OK)
        return;
    const ulvo::String name(prompt.GetValue());
    if (name.empty())
        return;
    // The name becomes a file in the user's folder: it may not reach out of it.
    if (!ulvo::fs::isPlainName(name))
    {
        ulvo::gui::wx::msgbox::AppMessageBox(
            ulvo::String(L"\"%0\" cannot be used as a scheme name.").arg(name), kDisplayName,
            wxOK | wxICON_WARNING, this);
        return;
    }
    const ulvo::String folder = userSchemeFolder();
    // The extension is appended to the name rather than replacing one, so "v1.2" becomes
    // "v1.2.ucs" and keeps its last part.
    const stdfs::path path = stdfs::path(folder.utf8_string()) / (name.utf8_string() + ".ucs");
    std::error_code error;
    // The question comes up only for an existing file, and No is its default button. Any answer
    // but Yes leaves the file untouched.
    if (stdfs::exists(path, error) &&
        ulvo::gui::wx::msgbox::AppMessageBox(ulvo::String(L"Overwrite existing scheme \"%0\"?").arg(name),
                                             kDisplayName, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION,
                                             this) != wxID_YES)
        return;
    // Needed for the user's first scheme. A folder that already exists is not an error.
    stdfs::create_directories(stdfs::path(folder.utf8_string()), error);
    UserSettings::instance().saveColours(ulvo::String(path.string()));
    refreshSchemes();
}

void ColourPropertyPanel::importColours()
{
    const ulvo::String path = chooseSchemeFile(this, L"Import Colours", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty())
        return;
    // Loaded into the current settings first, so that saveAll writes the imported colours.
    UserSettings::instance().loadColours(path);
    UserSettings::instance().saveAll();
}

void ColourPropertyPanel::exportColours()
{
    const ulvo::String path = chooseSchemeFile(this, L"Export Colours", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!path.empty())
    {
        UserSettings::instance().saveColours(path);
        UserSettings::instance().saveAll();
    }
    // The export may have gone into one of the scheme folders, so the list is read again. This
    // happens after a cancelled dialog too, and it clears the selection.
    refreshSchemes();
}

void ColourPropertyPanel::removeScheme()
{
    const int index = m_schemeBox->GetSelection();
    if (index < 0 || index >= int(m_schemePaths.size()))
        return;
    const stdfs::path path(m_schemePaths[std::size_t(index)].utf8_string());
    std::error_code error;
    // For a scheme file this is the folder that holds it: "colour_schemes/Night.ucs" gives
    // "colour_schemes". A path that is itself a folder is compared as it stands.
    const ulvo::String folder(stdfs::is_directory(path, error) ? path.string() : path.parent_path().string());
    if (sameFolder(folder, preinstalledSchemeFolder()))
    {
        ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(L"Cannot remove pre-installed schemes"),
                                             kDisplayName, wxOK | wxICON_WARNING, this);
        return;
    }
    // Does not throw. If the file could not be removed, the refresh below lists it again.
    stdfs::remove(path, error);
    refreshSchemes();
}

ColourPreferencesPanel::ColourPreferencesPanel(wxWindow* parent) : Panel(parent, 0)
{
    m_switchButton = new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon(L"theme.png"),
                                               ulvo::translate(L"Switch Theme"));
    m_tabControl = new ulvo::gui::wx::TabControl(this, ulvo::gui::wx::TabControl::MinimalTabBar);
    m_systemTab = new ColourPropertyPanel(m_tabControl);
    m_darkTab = new ColourPropertyPanel(m_tabControl);
    m_printTab = new ColourPropertyPanel(m_tabControl);
    // The order is shared with settings.themes: 0 is System, 1 is Dark and 2 is Print. The loop
    // below pairs tab i with theme i, so both must change together.
    m_tabs = {m_systemTab, m_darkTab, m_printTab};

    // The filled radio icon marks the theme in use, and its tab is opened first. Print has no
    // radio icon, since it is not one of the two that this choice covers.
    const bool dark = UserSettings::isDarkTheme();
    m_tabControl->addPage(m_systemTab, {ulvo::translate(L"System"), radioIcon(!dark)});
    m_tabControl->addPage(m_darkTab, {ulvo::translate(L"Dark"), radioIcon(dark)});
    m_tabControl->addPage(m_printTab,
                          {ulvo::translate(L"Print"), ulvo::gui::wx::ThemedPngIcon(L"print.png")});
    m_tabControl->selectIndex(dark ? 1 : 0);

    UserSettings& settings = UserSettings::instance();
    for (std::size_t i = 0; i < m_tabs.size(); ++i)
    {
        // Without built themes the model stays empty, but it is attached all the same, so the tab
        // exists without properties.
        if (settings.themes.built())
            settings.themes[int(i)].addProperties(m_tabs[i]->propertyPanel()->model());
        // Comes after the properties are added, so that the grid is attached to a filled model.
        m_tabs[i]->propertyPanel()->attachModel();
    }

    const int gap = schemeGap(this);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_switchButton, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    column->Add(m_tabControl, 1, wxEXPAND | wxALL, gap);
    SetSizer(column);

    m_switchButton->clicked.connect(this,
                                    []
                                    {
                                        // The frame is looked up on each click and may be absent,
                                        // in which case the button does nothing.
                                        if (AppMainFrame* frame = AppMainFrame::instance())
                                            frame->toggleDarkTheme();
                                    });
}

ColourPreferencesPanel::~ColourPreferencesPanel() = default;

GaugePropertyPanel::GaugePropertyPanel(wxWindow* parent) : Panel(parent, 0)
{
    m_tabControl = new ulvo::gui::wx::TabControl(this, ulvo::gui::wx::TabControl::MinimalTabBar);
    m_properties = new SimplePropertyPanel(m_tabControl);
    // The properties are defined by the shared tachometer style in the settings, not by a copy
    // made here, and must be in the model before it is attached.
    UserSettings::instance().gaugeTacho().defineProperties(m_properties->model());
    m_properties->attachModel();
    m_tabControl->addPage(m_properties, {ulvo::translate(L"Tachometer"), {}});
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_tabControl, 1, wxEXPAND);
    SetSizer(column);
}

GaugePropertyPanel::~GaugePropertyPanel() = default;

} // namespace ryn
