/*
 * Turns references to tab icons into pictures and runs the dialog that picks one. An IconRef is
 * what travels between the parts: fillList builds m_entries from the built-in table and the custom
 * folder, the list control shows one item per entry at the same position, and selection() maps the
 * chosen item back to its entry. iconFromRef makes the picture, and checks a custom name and its
 * file before decoding because both can come from someone else's project. Installing writes a new
 * file and deleting removes one; both then rebuild the list from the folder, so the files on disk
 * are the only record of custom icons.
 */
#include "tools_icondialog.h"

#include "settings_usersettings.h"

#include "ulvo_fs_file.h"
#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_scan.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_uuid.h"

#include <wx/imaglist.h>
#include <wx/imagpng.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace ryn
{

namespace
{

// The order here is the order of the dialog's items. "icon_camera_png" and "icon_shock_png" stand
// in it twice; since select() searches from the front, it lands on the earlier of two equal
// entries.
constexpr const wchar_t* kBuiltInTabIcons[] = {
    L"app_help_png",
    L"app_preferences_png",
    L"arrow_redo_png",
    L"arrow_undo_png",
    L"arrow_switch_png",
    L"icon_image_png",
    L"eye_png",
    L"find_png",
    L"icon_camera_png",
    L"icon16_png",
    L"tqv4_16_png",
    L"information_png",
    L"icon_help_question_png",
    L"comments_png",
    L"connect_png",
    L"connecting_png",
    L"conn_warning_png",
    L"control_end_png",
    L"control_fastforward_png",
    L"control_play_png",
    L"control_pause_png",
    L"control_repeat_png",
    L"control_rewind_png",
    L"control_start_png",
    L"control_stop_png",
    L"disconnect_png",
    L"icon_add_png",
    L"icon_arrow_up_png",
    L"icon_arrow_down_png",
    L"icon_camera_png",
    L"icon_can_rx_png",
    L"icon_cross_png",
    L"icon_delete2_png",
    L"icon_bar_png",
    L"icon_button_png",
    L"icon_dash_png",
    L"icon_ecu_png",
    L"icon_error_png",
    L"icon_file_png",
    L"icon_flag_blue_png",
    L"icon_flag_red_png",
    L"icon_freeze_png",
    L"icon_folder_closed_png",
    L"icon_folder_open_png",
    L"icon_formula_png",
    L"icon_isp_png",
    L"icon_key_png",
    L"icon_keyboard_png",
    L"icon_lightning_png",
    L"icon_lightning_go_png",
    L"icon_lock_png",
    L"icon_log_file_png",
    L"icon_map_trails_png",
    L"icon_notes_png",
    L"icon_fx_map_graph_png",
    L"icon_fx_map_grid_png",
    L"icon_fx_table_graph_png",
    L"icon_fx_table_grid_png",
    L"icon_log_map_graph_png",
    L"icon_log_map_grid_png",
    L"icon_log_table_graph_png",
    L"icon_log_table_grid_png",
    L"icon_map_graph_png",
    L"icon_map_grid_png",
    L"icon_map_site_target_png",
    L"icon_map_slice_png",
    L"icon_number_gauge_png",
    L"icon_option_png",
    L"icon_options_png",
    L"icon_options_sel_png",
    L"icon_package_png",
    L"icon_page_text_png",
    L"icon_parameter_png",
    L"icon_parameters_png",
    L"icon_pc_log_png",
    L"icon_performance_png",
    L"icon_potbox_png",
    L"icon_scope_png",
    L"icon_shock_png",
    L"icon_softselect_png",
    L"icon_sort_off_png",
    L"icon_star_png",
    L"icon_tab_png",
    L"icon_tacho_png",
    L"icon_tick_png",
    L"icon_transmit_png",
    L"icon_transmit_blue_png",
    L"icon_ungroup_png",
    L"icon_units_png",
    L"icon_units_user_png",
    L"icon_warning_png",
    L"icon_windows_png",
    L"icon_world_go_png",
    L"icon_als_png",
    L"icon_atrans_png",
    L"icon_frontdiff_png",
    L"icon_middiff_png",
    L"icon_reardiff_png",
    L"icon_gravel_png",
    L"icon_gravel2_png",
    L"icon_snow_png",
    L"icon_valves_png",
    L"icon_tarmac_png",
    L"icon_fuel_png",
    L"icon_injector_png",
    L"icon_gear_png",
    L"icon_cog_png",
    L"icon_lightbulb_png",
    L"icon_shock_png",
    L"icon_bomb_png",
    L"icon_bug_png",
    L"icon_car_png",
    L"icon_contrast_png",
    L"icon_hourglass_png",
    L"icon_music_png",
    L"icon_revlight_png",
    L"icon_sound_png",
    L"icon_tacho2_png",
    L"icon_wand_png",
    L"icon_weather_clouds_png",
    L"icon_weather_cloudy_png",
    L"icon_weather_lightning_png",
    L"icon_weather_rain_png",
    L"icon_weather_snow_png",
    L"icon_weather_sun_png",
    L"icon_clock_png",
};

// Projects are shared between users: pictures beyond what a project may carry are not decoded.
constexpr std::uint32_t kMaxIconSide = 4096;

// PNG stores its numbers with the highest byte first, whatever the machine's own order: the bytes
// 00 00 00 10 give 16. The caller must make sure that four bytes are readable.
std::uint32_t iconHeaderWord(const unsigned char* at)
{
    return (std::uint32_t(at[0]) << 24) | (std::uint32_t(at[1]) << 16) | (std::uint32_t(at[2]) << 8) |
           std::uint32_t(at[3]);
}

// Judges a picture by its first 24 bytes: 8 of signature, 4 of chunk length, the 4 letters "IHDR",
// then 4 each for width and height. That is why the offsets below are 12, 16 and 20. The length
// test comes first because the comparisons after it read those bytes without checking.
bool iconPngAcceptable(const std::string& bytes)
{
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, sizeof signature) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint32_t width = iconHeaderWord(data + 16);
    const std::uint32_t height = iconHeaderWord(data + 20);
    return width > 0 && height > 0 && width <= kMaxIconSide && height <= kMaxIconSide;
}

void ensurePngHandler()
{
    // wxImage owns a handler once it is added. The lookup keeps repeated calls from registering
    // another one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

// An invalid bitmap for anything that is no acceptable PNG.
wxBitmap loadIconPng(const ulvo::String& path)
{
    // A file that cannot be opened simply yields no bytes, which the header check refuses like any
    // other short file.
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!iconPngAcceptable(bytes))
        return wxBitmap();
    ensurePngHandler();
    // A picture with a good header can still be damaged further on. Until the function returns,
    // wxWidgets' own log messages about it are dropped, and the caller just gets an invalid
    // bitmap.
    wxLogNull quiet;
    // The stream reads straight from `bytes` without copying, so the string has to outlive the
    // decoding.
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG))
        return wxBitmap();
    return wxBitmap(image);
}

void iconError(const ulvo::String& text, wxWindow* parent)
{
    ulvo::gui::wx::msgbox::AppMessageBox(text, wxOK | wxICON_ERROR, parent);
}

ulvo::String iconStartFolder()
{
    // The folder of the last installed icon wins. Documents is used when none is remembered or
    // ensureDirectory returns false for it.
    const ulvo::String& last = UserSettings::instance().folders[IconsFolderSlot];
    if (!last.empty() && ulvo::fs::ensureDirectory(last))
        return last;
    return ulvo::fs::appFolder(ulvo::fs::FolderKind::Documents, false);
}

} // namespace

const std::vector<ulvo::String>& builtInTabIconNames()
{
    // Converted from the table once, on the first call; the returned reference stays valid for the
    // rest of the program.
    static const std::vector<ulvo::String> names(std::begin(kBuiltInTabIcons), std::end(kBuiltInTabIcons));
    return names;
}

ulvo::String customIconFolder(bool create)
{
    const ulvo::String folder =
        ulvo::fs::join(ulvo::fs::appFolder(ulvo::fs::FolderKind::RoamingAppData, true), L"custom_icons");
    if (create)
        ulvo::fs::createDirectories(folder);
    return folder;
}

bool isPlainIconFileName(const ulvo::String& name)
{
    // Both separators are refused on every platform, since a project may have been made on another
    // one. An embedded null is refused because a call that takes a C string would stop there and
    // open a different name from the one checked here.
    return !name.empty() && name != L"." && name != L".." &&
           name.find_first_of(L"/\\") == ulvo::String::npos && name.find(L'\0') == ulvo::String::npos;
}

ulvo::gui::wx::Icon iconFromRef(const IconRef& ref)
{
    if (ref.kind == IconBuiltIn)
    {
        // The table names "name_png" for the resource "name.png".
        ulvo::String resource = ref.name;
        // "icon_gear_png" has 13 characters; the first 9 are kept and become "icon_gear.png". A
        // name without the suffix is looked up unchanged.
        if (resource.EndsWith(L"_png"))
            resource = ulvo::String(resource.Left(resource.length() - 4)) + L".png";
        return ulvo::gui::wx::FindPngIcon(resource.utf8_string());
    }
    // `kind` is a plain int, so besides IconNone it can hold a number outside the enum; these all
    // give an empty icon.
    if (ref.kind != IconCustom || !isPlainIconFileName(ref.name))
        return {};
    const wxBitmap bitmap = loadIconPng(ulvo::fs::join(customIconFolder(), ref.name));
    return bitmap.IsOk() ? ulvo::gui::wx::Icon(bitmap) : ulvo::gui::wx::Icon();
}

bool saveCustomIcon(const wxBitmap& bitmap, ulvo::String& path)
{
    path.clear();
    if (!bitmap.IsOk())
        return false;
    // A new name for each call means that installing the same picture twice gives two separate
    // icons.
    const ulvo::Uuid id(true);
    const ulvo::String folder = customIconFolder(true);
    // Set before the encoding and the writing, so that after a failure in either the caller can
    // still name the file in its message.
    path = ulvo::fs::join(folder, ulvo::String(ulvo::uuidToString(id)) + L".png");
    ensurePngHandler();
    wxMemoryOutputStream encoded;
    if (!bitmap.ConvertToImage().SaveFile(encoded, wxBITMAP_TYPE_PNG))
        return false;
    // The picture is encoded in memory first, so an encoding failure never touches the disk.
    // CopyTo fills an existing buffer, hence the string gets its full length beforehand.
    std::string bytes(encoded.GetLength(), '\0');
    encoded.CopyTo(bytes.data(), bytes.size());
    try
    {
        ulvo::fs::writeFile(path, bytes.data(), bytes.size());
    }
    catch (const std::exception&)
    {
        return false;
    }
    return true;
}

IconDialog::IconDialog(wxWindow* parent, const ulvo::String& title)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxLC_ICON | wxLC_AUTOARRANGE | wxLC_SINGLE_SEL, wxDefaultValidator, "listCtrl");
    m_install = new ulvo::gui::wx::Button(this, ulvo::translate(L"Install Icon..."));
    m_delete = new ulvo::gui::wx::Button(this, ulvo::translate(L"Delete Icon"));
    auto* line =
        new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine");

    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_list, 1, wxEXPAND | wxBOTTOM, spacing);
    column->Add(line, 0, wxEXPAND | wxBOTTOM, spacing);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_install);
    buttons->AddSpacer(spacing);
    buttons->Add(m_delete);
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    buttons->AddSpacer(spacing);
    buttons->Add(ulvo::gui::wx::CreateCancelButton(this));
    column->Add(buttons, 0, wxEXPAND);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(border);
    // The usual size is given for a display at normal scale and grows with the DPI of the window's
    // display.
    wxSize size = ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(300, 350));
    // Translated button texts may need more room than the usual width.
    size.IncTo(GetBestSize());
    SetSize(size);
    CentreOnParent();

    // Activating an item, by double click or Enter, counts as choosing it and pressing OK.
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { accept(); });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { updateDeleteButton(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { updateDeleteButton(); });
    m_install->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { installIcon(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { deleteIcon(); });
    // Comes last because it ends in select() and updateDeleteButton(), which use both the list and
    // the Delete button.
    fillList();
}

IconRef IconDialog::selection() const
{
    const long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // GetNextItem gives -1 when nothing is selected. Otherwise the item number is the index into
    // m_entries, which holds as long as fillList inserts the items in entry order and nothing
    // sorts them.
    if (item < 0 || static_cast<std::size_t>(item) >= m_entries.size())
        return {};
    return m_entries[static_cast<std::size_t>(item)];
}

void IconDialog::select(const IconRef& ref)
{
    const auto found = std::find(m_entries.begin(), m_entries.end(), ref);
    // A reference that is not in the list, such as the empty one at first opening or that of a
    // deleted icon, falls back to item 0.
    long item = found != m_entries.end() ? static_cast<long>(found - m_entries.begin()) : 0;
    if (!m_entries.empty())
    {
        m_list->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_list->EnsureVisible(item);
    }
    // Called directly rather than left to the selection events, so the button is right even where
    // the item's state did not change or the list is empty.
    updateDeleteButton();
}

void IconDialog::fillList()
{
    // Read before the items go, because the selection is lost with them.
    const IconRef remembered = selection();
    m_list->DeleteAllItems();
    m_entries.clear();
    for (const ulvo::String& name : builtInTabIconNames())
        m_entries.push_back({IconBuiltIn, name});
    std::vector<ulvo::String> files;
    ulvo::fs::scanFolder(customIconFolder(), L"*.png", files, false, nullptr);
    // Only the bare file name is kept: iconFromRef joins it to the folder again and refuses a name
    // that contains a separator.
    for (const ulvo::String& file : files)
        m_entries.push_back({IconCustom, ulvo::fs::fileName(file)});

    auto* images = new wxImageList(16, 16, true);
    // Each entry adds exactly one image, a transparent one if its picture cannot be loaded.
    // Skipping an entry would shift the images of all later items, as the item number doubles as
    // the image number.
    for (const IconRef& ref : m_entries)
    {
        wxBitmap bitmap = iconFromRef(ref).getBitmap(nullptr);
        if (!bitmap.IsOk() || bitmap.GetWidth() != 16 || bitmap.GetHeight() != 16)
        {
            wxImage blank(16, 16);
            blank.InitAlpha();
            // InitAlpha makes the picture opaque; zeroing its 256 alpha bytes makes it fully
            // transparent. If there is a picture of another size, its scaled copy replaces this
            // blank one.
            std::fill_n(blank.GetAlpha(), 16 * 16, 0);
            if (bitmap.IsOk())
                blank = bitmap.ConvertToImage().Scale(16, 16, wxIMAGE_QUALITY_HIGH);
            bitmap = wxBitmap(blank, 32);
        }
        images->Add(bitmap);
    }
    // Assigning, unlike setting, gives the image list to the control, which deletes it together
    // with the control or when the next one is assigned.
    m_list->AssignImageList(images, wxIMAGE_LIST_NORMAL);
    // Labels count from 1: entry 0 is shown as "1", and with 126 built-in icons the first custom
    // one is "127".
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_list->InsertItem(static_cast<long>(i), ulvo::String::number(static_cast<int>(i + 1)),
                           static_cast<int>(i));
    select(remembered);
}

void IconDialog::updateDeleteButton()
{
    m_delete->Enable(selection().kind == IconCustom);
}

void IconDialog::installIcon()
{
    ulvo::gui::wx::FileDialog dialog(this, ulvo::translate(L"Select Custom Icon"), iconStartFolder(),
                                     ulvo::String(), ulvo::translate(L"Image Files *.png|*.png;*.PNG"),
                                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    UserSettings& settings = UserSettings::instance();
    // Remembered as soon as a file is picked, so the next dialog opens there even if this file
    // turns out not to be installable.
    settings.setIconsFolder(ulvo::fs::parentPath(ulvo::String(dialog.GetPath())));
    settings.save();
    installIconFile(dialog.GetPath());
}

bool IconDialog::installIconFile(const ulvo::String& path)
{
    ensurePngHandler();
    wxBitmap bitmap;
    {
        // The inner block ends the silence right after loading, so later wxWidgets messages are
        // logged again. The failure is reported once, by the message below.
        wxLogNull quiet;
        bitmap.LoadFile(path, wxBITMAP_TYPE_PNG);
    }
    if (!bitmap.IsOk())
    {
        iconError(ulvo::translate(L"Failed to load %0").arg(path), this);
        return false;
    }
    if (bitmap.GetWidth() != 16 || bitmap.GetHeight() != 16)
    {
        const int answer = ulvo::gui::wx::msgbox::AppMessageBox(
            ulvo::translate(L"The image must be 16x16 pixels in size.\n\nResize the image?"),
            wxOK | wxCANCEL | wxICON_QUESTION, this);
        // The answer is accepted as either a button ID or a style flag.
        if (answer != wxID_OK && answer != wxOK)
            return false;
        // Scaling ignores the proportions: a picture of 32 by 16 is squeezed to half its width.
        bitmap = wxBitmap(bitmap.ConvertToImage().Scale(16, 16, wxIMAGE_QUALITY_HIGH));
    }
    ulvo::String saved;
    if (!saveCustomIcon(bitmap, saved))
    {
        iconError(ulvo::translate(L"Failed to install custom icon.\n") + saved, this);
        return false;
    }
    fillList();
    // fillList has just restored the previous selection; this moves it to the new icon, which is
    // found by its file name.
    select({IconCustom, ulvo::fs::fileName(saved)});
    return true;
}

void IconDialog::deleteIcon()
{
    const IconRef ref = selection();
    if (ref.kind != IconCustom || !isPlainIconFileName(ref.name))
        return;
    ulvo::fs::deleteFile(ulvo::fs::join(customIconFolder(), ref.name));
    // The deleted reference is no longer among the entries, so the rebuilt list selects its first
    // item.
    fillList();
}

bool chooseTabIcon(wxWindow* parent, const ulvo::String& title, ulvo::gui::wx::Icon& icon)
{
    IconDialog dialog(parent, title);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The dialog object and its list still exist after ShowModal returns, so the selection can be
    // read here. Cancel leaves `icon` untouched, but OK overwrites it even with an empty icon, in
    // which case the result is false.
    icon = iconFromRef(dialog.selection());
    return !icon.isEmpty();
}

} // namespace ryn
