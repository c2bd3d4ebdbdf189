#pragma once
// What a new project starts from: "Empty Project" or one of the ".rynt" templates of the shared
// and the user's templates folders, as a large-icon list. The list shows at once with a generic
// picture; a worker reads the templates' thumbnails afterwards.
#include "project_templatereader.h"
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/imaglist.h>

#include <list>
#include <vector>

class wxListCtrl;
class wxListEvent;

// The shared templates folder of all users; read only, never made.
ulvo::String sharedTemplatesFolder();

// `picture` centred in a 64 x 64 square with a shadow and a grey outline, on a 65 x 65 bitmap.
wxBitmap framedTemplatePicture(const wxBitmap& picture, const wxColour& background);

class TemplatePicker : public ulvo::gui::wx::Panel
{
public:
    explicit TemplatePicker(wxWindow* parent);
    ~TemplatePicker() override;

    bool hasSelection() const;
    // Empty for "Empty Project".
    ulvo::String selectedTemplatePath();

    // With the entry's path; the empty text for "Empty Project".
    ulvo::Signal<const ulvo::String&> templateActivated;

    wxListCtrl* list() const { return m_list; }
    wxImageList& images() { return m_images; }
    DefaultTabsReaderThread* reader() const { return m_reader.get(); }
    // The record behind a list entry.
    const TabFileInfo& record(long item) const;

private:
    void fill();
    void addEntry(const TabFileInfo& info, int image);
    void startReader(const std::vector<ulvo::String>& paths);
    void onTabFileInfo(const TabFileInfo& info);
    void onItemSelected(wxListEvent& event);
    void onItemActivated(wxListEvent& event);

    ulvo::String m_selectedPath;
    wxListCtrl* m_list;
    wxImageList m_images;
    // A list keeps every record where the entries' data point.
    std::list<TabFileInfo> m_records;
    ulvo::GuardedPtr<DefaultTabsReaderThread> m_reader;
};
