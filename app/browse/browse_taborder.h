#pragma once
// A dialog's own keyboard order: Tab and Shift+Tab walk a fixed list of windows, wrapping at both
// ends, whatever order the toolkit would take through the nested panels.
#include <wx/weakref.h>

#include <vector>

class wxNavigationKeyEvent;
class wxWindow;

class DialogTabOrder
{
public:
    // Entries that are null are left out.
    void setEntries(const std::vector<wxWindow*>& entries);
    // Handles the navigation keys of `root` and of every descendant that takes part in tab
    // traversal.
    void install(wxWindow* root);
    // The entry after the one holding `focused` (before it when not `forward`); the first entry
    // when none holds it.
    wxWindow* entryAfter(wxWindow* focused, bool forward) const;
    std::size_t size() const { return m_entries.size(); }

private:
    void bindDescendants(wxWindow* parent);
    void onNavigationKey(wxNavigationKeyEvent& event);

    std::vector<wxWeakRef<wxWindow>> m_entries;
};
