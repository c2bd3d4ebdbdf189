/*
 * Lists the templates of the shared and the user's folder as icons, after an entry for an empty
 * project, and reports the chosen path. fill() adds each template with a generic picture, sorts,
 * selects the first entry and then starts a reader thread, whose records replace the generic
 * pictures one by one in onTabFileInfo(). Each list item carries the address of its record in
 * m_records, so sorting the items does not separate them from their data.
 */
#include "project_templatepicker.h"

#include "settings_usersettings.h"

#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_scan.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

#include <wx/dcmemory.h>
#include <wx/imagpng.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <string>

namespace
{

constexpr int kPictureSide = 64;
// One pixel more than the picture, for the shadow along the right and bottom edges; the image list
// uses the same size.
constexpr int kFramedSide = 65;

std::vector<ulvo::String> templatesIn(const ulvo::String& folder)
{
    std::vector<ulvo::String> found;
    if (!folder.empty())
        ulvo::fs::scanFolder(folder, L"*.rynt", found);
    return found;
}

// Makes the order independent of the width of wchar_t. U+1F600 less 0x10000 is 0xF600, which gives
// the units 0xD83D and 0xDE00, so it sorts before U+FF01 although its code point is higher. Units
// that are already 16 bits wide are copied unchanged.
std::u16string utf16Units(const ulvo::String& text)
{
    std::u16string units;
    for (const wchar_t c : text.ToStdWstring())
    {
        const auto point = std::uint32_t(c);
        if (point < 0x10000)
        {
            units.push_back(char16_t(point));
            continue;
        }
        units.push_back(char16_t(0xD800 + ((point - 0x10000) >> 10)));
        units.push_back(char16_t(0xDC00 + ((point - 0x10000) & 0x3FF)));
    }
    return units;
}

// "Empty Project" first, then the names by their UTF-16 code units.
int wxCALLBACK compareEntries(wxIntPtr first, wxIntPtr second, wxIntPtr)
{
    const auto* a = reinterpret_cast<const TabFileInfo*>(first);
    const auto* b = reinterpret_cast<const TabFileInfo*>(second);
    if (a->path.empty() != b->path.empty())
        return a->path.empty() ? -1 : 1;
    const int order = utf16Units(a->name).compare(utf16Units(b->name));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

ulvo::String sharedTemplatesFolder()
{
    return ulvo::fs::join(ulvo::fs::appFolder(ulvo::fs::FolderKind::CommonAppData, false), L"templates");
}

wxBitmap framedTemplatePicture(const wxBitmap& picture, const wxColour& background)
{
    wxBitmap framed(kFramedSide, kFramedSide, 24);
    wxMemoryDC dc(framed);
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(51, 51, 51)));
    // The dark square lies one pixel right and down of the background square drawn next, so only
    // its last column and row stay visible.
    dc.DrawRectangle(1, 1, kPictureSide, kPictureSide);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(0, 0, kPictureSide, kPictureSide);
    if (picture.IsOk())
    {
        // The square clips a picture taller than it.
        dc.SetClippingRegion(0, 0, kPictureSide, kPictureSide);
        // A 64 by 36 picture starts at y = 14. One 128 high starts at -32, so its middle part
        // shows.
        dc.DrawBitmap(picture, (kPictureSide - picture.GetWidth()) / 2,
                      (kPictureSide - picture.GetHeight()) / 2, true);
        dc.DestroyClippingRegion();
    }
    // The frame comes last so that the picture cannot cover it.
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, kPictureSide, kPictureSide);
    // A bitmap must be released from its memory DC before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return framed;
}

TemplatePicker::TemplatePicker(wxWindow* parent)
    : ulvo::gui::wx::Panel(parent, wxTAB_TRAVERSAL | wxBORDER_NONE),
      m_list(new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxLC_ICON | wxLC_AUTOARRANGE | wxLC_SINGLE_SEL |
                                (UserSettings::isDarkTheme() ? wxBORDER_SIMPLE : wxBORDER_THEME),
                            wxDefaultValidator, L"listCtrl")),
      m_images(kFramedSide, kFramedSide, true, 1)
{
    m_list->SetImageList(&m_images, wxIMAGE_LIST_NORMAL);
    m_list->SetBackgroundColour(ulvo::gui::wx::SystemColour(5));
    m_list->SetForegroundColour(ulvo::gui::wx::SystemColour(8));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND);
    SetSizer(sizer);
    Fit();
    // The worker decodes PNG data; the handler list is only changed here, on the GUI thread.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // Needs the PNG handler in place, since it starts the reader, and runs before the handlers are
    // bound, so the initial selection is not reported to onItemSelected().
    fill();
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &TemplatePicker::onItemSelected, this);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &TemplatePicker::onItemActivated, this);
}

TemplatePicker::~TemplatePicker()
{
    wxBusyCursor busy;
    // The reader finishes its current template and deletes itself; its late records are dropped.
    if (DefaultTabsReaderThread* reader = m_reader.get())
        reader->requestStop();
    // SetImageList() does not pass ownership. The list is a child window, destroyed after the
    // members, so it must let go of m_images here.
    m_list->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
}

bool TemplatePicker::hasSelection() const
{
    return m_list->GetSelectedItemCount() > 0;
}

ulvo::String TemplatePicker::selectedTemplatePath()
{
    // With nothing selected the path remembered last is returned, so a caller that needs a current
    // choice asks hasSelection() first.
    const long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item != -1)
        m_selectedPath = record(item).path;
    return m_selectedPath;
}

// The index must be that of an existing item; -1 is not handled here.
const TabFileInfo& TemplatePicker::record(long item) const
{
    return *reinterpret_cast<const TabFileInfo*>(m_list->GetItemData(item));
}

void TemplatePicker::fill()
{
    wxBusyCursor busy;
    std::vector<ulvo::String> paths = templatesIn(sharedTemplatesFolder());
    for (const ulvo::String& path : templatesIn(UserSettings::instance().templatesFolder()))
        paths.push_back(path);

    const wxBitmap generic = ulvo::gui::wx::ThemedPngIcon(L"tab.png").getBitmap(this);
    const int genericImage = m_images.Add(framedTemplatePicture(generic, m_list->GetBackgroundColour()));
    // The empty path marks this entry: compareEntries() puts it first, and its selection yields an
    // empty template path.
    addEntry({ulvo::translate(L"Empty Project"), ulvo::String(), ulvo::String(), wxImage()}, genericImage);
    for (const ulvo::String& path : paths)
        addEntry({ulvo::fs::stem(ulvo::fs::fileName(path)), path, ulvo::String(), wxImage()}, genericImage);
    m_list->SortItems(compareEntries, 0);
    // Must follow the sort, which guarantees that item 0 is the empty project.
    m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    if (!paths.empty())
        startReader(paths);
}

void TemplatePicker::addEntry(const TabFileInfo& info, int image)
{
    m_records.push_back(info);
    const long item = m_list->InsertItem(m_list->GetItemCount(), info.name, image);
    // The item keeps this address for as long as it exists, so m_records must not move or drop its
    // elements.
    m_list->SetItemPtrData(item, reinterpret_cast<wxUIntPtr>(&m_records.back()));
}

void TemplatePicker::startReader(const std::vector<ulvo::String>& paths)
{
    auto* reader = new DefaultTabsReaderThread(paths);
    m_reader = reader;
    // Connected before start(), so that no record can be sent without a receiver.
    reader->tabRead.connect(this, [this](const TabFileInfo& info) { onTabFileInfo(info); });
    reader->start();
}

void TemplatePicker::onTabFileInfo(const TabFileInfo& info)
{
    // Matched by path because sorting has changed the positions and two folders may hold templates
    // of the same name.
    for (long item = 0; item < m_list->GetItemCount(); ++item)
    {
        auto* entry = reinterpret_cast<TabFileInfo*>(m_list->GetItemData(item));
        if (entry->path != info.path)
            continue;
        *entry = info;
        // Without a thumbnail the item keeps the generic picture.
        if (!info.thumbnail.IsOk())
            return;
        // Fits the width to 64 and keeps the proportions: 256 by 144 gives 36. A 1280 by 10 strip
        // comes to 0.5, cut to 0, which is why the height is raised to at least 1 below.
        const int height = int(double(kPictureSide) / info.thumbnail.GetWidth() * info.thumbnail.GetHeight());
        // The record keeps the small picture only: a list of many templates would hold megabytes.
        entry->thumbnail = info.thumbnail.Scale(kPictureSide, std::max(height, 1), wxIMAGE_QUALITY_HIGH);
        m_list->SetItemImage(item, m_images.Add(framedTemplatePicture(wxBitmap(entry->thumbnail),
                                                                      m_list->GetBackgroundColour())));
        return;
    }
}

void TemplatePicker::onItemSelected(wxListEvent& event)
{
    m_selectedPath = record(event.GetIndex()).path;
}

void TemplatePicker::onItemActivated(wxListEvent& event)
{
    m_selectedPath = record(event.GetIndex()).path;
    // A copy, because a receiver may call selectedTemplatePath(), which writes m_selectedPath
    // while the signal is still passing its argument.
    const ulvo::String path = m_selectedPath;
    templateActivated(path);
}
