/*
 * Shows one of several child windows at a time, in two forms. The panel keeps raw pointers to its
 * pages, hides the current one when another is chosen and stretches the shown one over its client
 * area; the toolkit destroys page windows and reports back through RemoveChild. A size event
 * resizes the shown page at once and also posts a delegate that forces a further layout if the
 * client size has changed since the last forced one. The sizer does the same for layout items:
 * they start hidden, setCurrentItem shows one, and the overrides that take items out clear the
 * current pointer first.
 */
#include "ulvo_gui_wx_pagecontainer.h"

#include "ulvo_messagedelegateserver.h"

#include <algorithm>
#include <gtk/gtk.h>

namespace ulvo::gui::wx
{

namespace
{

// The event bit never reaches SetSize: resizePage strips it and sends the size event itself, so a
// page lays out even when its size has not changed.
constexpr int kForcedResize = wxSIZE_AUTO | wxSIZE_FORCE | wxSIZE_FORCE_EVENT;

} // namespace

PageContainer::PageContainer(wxWindow* parent) : Panel(parent, 0L)
{
    Bind(wxEVT_SIZE, &PageContainer::onSize, this);
}

PageContainer::~PageContainer() = default;

void PageContainer::addPage(wxWindow* page)
{
    if (page->GetParent() != this)
    {
        // Reparent leaves the old sizer alone, so without this it would keep an item for a window
        // that now belongs to another parent.
        if (wxSizer* holder = page->GetContainingSizer())
            holder->Detach(page);
        page->Reparent(this);
        // The toolkit keeps a window moved into a shown parent hidden until the next idle time;
        // a dialog shown before then gives the keyboard to a control nobody can see or type into.
        if (page->IsShown())
            gtk_widget_show(page->GetHandle());
    }
    m_pages.push_back(page);
    if (m_current)
        page->Hide();
    else
    {
        m_current = page;
        page->Show();
        // Before the first size event the client area has no useful size; onSize then sizes the
        // shown page.
        if (m_sized)
            resizePage(page, wxSIZE_AUTO);
    }
    InvalidateBestSize();
}

void PageContainer::setCurrentPage(wxWindow* page)
{
    if (page == m_current)
        return;
    if (!page)
    {
        // m_current cannot be null here, because a null page equal to it has already returned.
        m_current->Hide();
        m_current = nullptr;
        return;
    }
    if (!hasPage(page))
        return;
    if (m_current)
        m_current->Hide();
    m_current = page;
    m_current->Show();
    // onSize skips hidden pages, so this one may still have the size it had when it was last
    // shown.
    resizePage(m_current, kForcedResize);
}

void PageContainer::setCurrentPageIndex(int index)
{
    if (index < 0)
        setCurrentPage(nullptr);
    else if (index < pageCount())
        setCurrentPage(m_pages[index]);
}

int PageContainer::currentPageIndex() const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), m_current);
    return m_current && found != m_pages.end() ? static_cast<int>(found - m_pages.begin()) : -1;
}

bool PageContainer::hasPage(const wxWindow* page) const
{
    return std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end();
}

void PageContainer::destroyAllPages()
{
    m_current = nullptr;
    // Destroying a page calls RemoveChild, which erases from m_pages; looping over a local list
    // keeps the iterators valid.
    const std::vector<wxWindow*> pages = std::move(m_pages);
    m_pages.clear();
    for (wxWindow* page : pages)
        page->Destroy();
}

void PageContainer::RemoveChild(wxWindowBase* child)
{
    // Called from the base destructor, where a downcast of the child is undefined.
    std::erase_if(m_pages, [child](const wxWindow* page) { return page == child; });
    if (m_current == child)
        m_current = nullptr;
    Panel::RemoveChild(child);
}

// Takes the largest width and the largest height separately and counts hidden pages too, so
// switching pages does not change the result: 100x50 and 80x90 give 100x90.
wxSize PageContainer::DoGetBestSize() const
{
    if (m_pages.empty())
        return wxSize(16, 16);
    wxSize best(0, 0);
    for (const wxWindow* page : m_pages)
    {
        const wxSize size = page->GetBestSize();
        best.x = std::max(best.x, size.x);
        best.y = std::max(best.y, size.y);
    }
    return best;
}

void PageContainer::resizePage(wxWindow* page, int flags)
{
    const wxSize size = GetClientSize();
    page->SetSize(0, 0, size.x, size.y, flags & ~wxSIZE_FORCE_EVENT);
    if ((flags & wxSIZE_FORCE_EVENT) != 0)
    {
        // SetSize may raise no event when the size stays the same, so the page's handler is given
        // one directly.
        wxSizeEvent event(size, page->GetId());
        event.SetEventObject(this);
        page->GetEventHandler()->ProcessEvent(event);
        page->Layout();
    }
}

void PageContainer::onSize(wxSizeEvent& event)
{
    event.Skip();
    m_sized = true;
    for (wxWindow* page : m_pages)
    {
        if (page->IsShown())
            resizePage(page, wxSIZE_AUTO);
    }
    resizeWorkaround();
}

// Some pages lay out only once the final size arrives: force one layout per settled size.
void PageContainer::resizeWorkaround()
{
    // The delegate can run after the container is gone, so it holds a guarded pointer and gives up
    // when that is null.
    const GuardedPtr<PageContainer> self(this);
    MessageDelegateServer::instance().post(new MessageDelegate0(
        [self]
        {
            PageContainer* container = self.get();
            if (!container)
                return;
            // The size is read when the delegate runs, not when it was posted. If three size
            // events ending at width 500 post three delegates that run afterwards, the first lays
            // out at 500 and the others return.
            const wxSize size = container->GetClientSize();
            if (size == container->m_settledSize)
                return;
            container->m_settledSize = size;
            for (wxWindow* page : container->m_pages)
            {
                if (page->IsShown())
                    container->resizePage(page, kForcedResize);
            }
        }));
}

// ---- sizer

wxSizerItem* PageContainerSizer::addWindow(wxWindow* window)
{
    wxSizerItem* item = Add(window, 1, wxEXPAND, 0);
    window->Enable(m_enabled);
    return item;
}

wxSizerItem* PageContainerSizer::addSizer(wxSizer* sizer)
{
    wxSizerItem* item = Add(sizer, 1, wxEXPAND, 0);
    if (auto* enable = dynamic_cast<IEnable*>(sizer))
        enable->setEnabled(m_enabled);
    return item;
}

void PageContainerSizer::setCurrentItem(wxSizerItem* item)
{
    // While the whole sizer is hidden the new item stays hidden as well, until ShowItems(true)
    // shows it.
    if (item)
        item->Show(m_shown);
    wxSizerItem* previous = m_current;
    m_current = item;
    // Choosing the current item again must not hide what was just shown.
    if (previous && previous != item)
        previous->Show(false);
    relayoutContainer();
}

void PageContainerSizer::setCurrentWindow(wxWindow* window)
{
    setCurrentItem(window ? GetItem(window) : nullptr);
}

void PageContainerSizer::setCurrentSizer(wxSizer* sizer)
{
    setCurrentItem(sizer ? GetItem(sizer) : nullptr);
}

void PageContainerSizer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    for (wxSizerItem* item : GetChildren())
    {
        if (wxWindow* window = item->GetWindow())
            window->Enable(enabled);
        else if (auto* enable = dynamic_cast<IEnable*>(item->GetSizer()))
            enable->setEnabled(enabled);
    }
}

// The base class deletes the wxSizerItem on removal and on detaching, so m_current would dangle.
// Callers must look the item up before they call the base method.
void PageContainerSizer::forgetIfCurrent(const wxSizerItem* item)
{
    if (item && item == m_current)
        m_current = nullptr;
}

bool PageContainerSizer::Remove(wxSizer* sizer)
{
    forgetIfCurrent(GetItem(sizer));
    return wxSizer::Remove(sizer);
}

bool PageContainerSizer::Remove(int index)
{
    forgetIfCurrent(GetItem(static_cast<size_t>(index)));
    return wxSizer::Remove(index);
}

bool PageContainerSizer::Detach(wxWindow* window)
{
    forgetIfCurrent(GetItem(window));
    return wxSizer::Detach(window);
}

bool PageContainerSizer::Detach(wxSizer* sizer)
{
    forgetIfCurrent(GetItem(sizer));
    return wxSizer::Detach(sizer);
}

bool PageContainerSizer::Detach(int index)
{
    forgetIfCurrent(GetItem(static_cast<size_t>(index)));
    return wxSizer::Detach(index);
}

void PageContainerSizer::Clear(bool deleteWindows)
{
    m_current = nullptr;
    wxSizer::Clear(deleteWindows);
}

wxSize PageContainerSizer::CalcMin()
{
    wxSize minimum(0, 0);
    for (wxSizerItem* item : GetChildren())
    {
        const wxSize size = item->CalcMin();
        minimum.x = std::max(minimum.x, size.x);
        minimum.y = std::max(minimum.y, size.y);
    }
    return minimum;
}

// Hidden items get the full area too, since they all share one place.
void PageContainerSizer::RepositionChildren(const wxSize&)
{
    for (wxSizerItem* item : GetChildren())
        item->SetDimension(m_position, m_size);
}

void PageContainerSizer::ShowItems(bool show)
{
    m_shown = show;
    if (m_current)
        m_current->Show(show);
}

bool PageContainerSizer::AreAnyItemsShown() const
{
    return m_current != nullptr;
}

// Add, Insert and Prepend all end here, so an item stays hidden until it is made current.
wxSizerItem* PageContainerSizer::DoInsert(size_t index, wxSizerItem* item)
{
    wxSizerItem* inserted = wxSizer::DoInsert(index, item);
    inserted->Show(false);
    return inserted;
}

void PageContainerSizer::relayoutContainer()
{
    // There is no containing window until the sizer has been set on one.
    if (wxWindow* window = GetContainingWindow())
        window->Layout();
}

} // namespace ulvo::gui::wx
