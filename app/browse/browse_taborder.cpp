#include "browse_taborder.h"

#include <wx/event.h>
#include <wx/window.h>

void DialogTabOrder::setEntries(const std::vector<wxWindow*>& entries)
{
    m_entries.clear();
    for (wxWindow* entry : entries)
        if (entry)
            m_entries.emplace_back(entry);
}

void DialogTabOrder::install(wxWindow* root)
{
    root->Bind(wxEVT_NAVIGATION_KEY, &DialogTabOrder::onNavigationKey, this);
    bindDescendants(root);
}

void DialogTabOrder::bindDescendants(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren())
    {
        if (child->HasFlag(wxTAB_TRAVERSAL))
            child->Bind(wxEVT_NAVIGATION_KEY, &DialogTabOrder::onNavigationKey, this);
        bindDescendants(child);
    }
}

wxWindow* DialogTabOrder::entryAfter(wxWindow* focused, bool forward) const
{
    const int count = int(m_entries.size());
    if (count == 0)
        return nullptr;
    for (wxWindow* window = focused; window; window = window->GetParent())
        for (int i = 0; i < count; ++i)
            if (m_entries[std::size_t(i)].get() == window)
                return m_entries[std::size_t((i + (forward ? 1 : count - 1)) % count)].get();
    return m_entries.front().get();
}

void DialogTabOrder::onNavigationKey(wxNavigationKeyEvent& event)
{
    wxWindow* focused = event.GetCurrentFocus();
    if (!focused)
        focused = wxWindow::FindFocus();
    if (wxWindow* next = entryAfter(focused, event.GetDirection()))
        next->SetFocusFromKbd();
}
