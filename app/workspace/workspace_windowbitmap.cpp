#include "workspace_windowbitmap.h"

#include "workspace_maindocumentpanel.h"
#include "workspace_workpage.h"

#include "dock_component.h"

#include "ulvo_aggsurface.h"
#include "ulvo_gui_wx_windowcapture.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/scrolwin.h>

#include <algorithm>

namespace
{

// Puts the window back as it was when the snapshot began, on every way out. Nothing of the
// temporary size reaches the screen: GTK paints only from the event loop, which does not run
// during the snapshot, and a frozen window would draw nothing into the capture either.
class SnapshotRestore
{
public:
    SnapshotRestore(wxWindow* window, wxScrolledWindow* content)
        : m_window(window), m_placed(dynamic_cast<MainDockPanelPlaced*>(window)), m_content(content),
          m_size(window->GetSize()), m_shown(!window->IsShown())
    {
        // A stretching page would spread its views over the larger size instead of showing them.
        if (m_placed != nullptr)
        {
            m_stretch = m_placed->isStretchMode();
            m_placed->setStretchMode(false);
        }
        // Before showing: showing a page lays it out again from the top.
        if (content != nullptr)
            m_scroll = content->GetViewStart();
        if (m_shown)
        {
            window->Show();
            // A page never shown is still at the toolkit's default size, too small for its scroll
            // bars: it gets, and keeps, the size the document's page area gives it.
            if (m_placed != nullptr && window->GetParent() != nullptr)
            {
                m_size = window->GetParent()->GetClientSize();
                window->SetSize(m_size);
                window->Layout();
            }
        }
    }
    ~SnapshotRestore()
    {
        m_window->SetSize(m_size);
        ulvo::gui::wx::allocateWindowNow(m_window);
        // The page's scroll range follows its size: it must be back before the position is.
        if (m_placed != nullptr)
            m_placed->updateScrollArea();
        if (m_content != nullptr)
            m_content->Scroll(m_scroll);
        if (m_placed != nullptr)
            m_placed->setStretchMode(m_stretch);
        if (m_shown)
            m_window->Hide();
    }
    SnapshotRestore(const SnapshotRestore&) = delete;
    SnapshotRestore& operator=(const SnapshotRestore&) = delete;

private:
    wxWindow* m_window;
    MainDockPanelPlaced* m_placed;
    wxScrolledWindow* m_content;
    wxSize m_size;
    bool m_shown;
    bool m_stretch = false;
    wxPoint m_scroll{0, 0};
};

wxSize snapshotSize(wxWindow* window, wxRect& content)
{
    wxSize size;
    if (auto* page = dynamic_cast<WorkPage*>(window))
    {
        wxWindow* client = page->clientWindow();
        size = client != nullptr ? client->GetClientSize() : window->GetSize();
        if (client != nullptr)
            size.IncTo(client->GetVirtualSize());
        content = page->layoutBounds();
        // Views placed beyond the scroll range still belong in the picture.
        if (!content.IsEmpty())
            size.IncTo(wxSize(content.GetRight() + 1, content.GetBottom() + 1));
    }
    else if (MainDocumentPanel* document = MainDocumentPanel::instance())
        size = document->GetSize();
    else
        size = window->GetSize();
    size.DecTo(wxSize(kMaxSnapshotSide, kMaxSnapshotSide));
    size.IncTo(wxSize(1, 1));
    return size;
}

// The whole scroll area, one visible stretch after another; the window is left scrolled to its
// origin, where content and window coordinates agree.
wxImage captureScrolledContent(wxScrolledWindow& content, const wxSize& extent)
{
    const wxSize view = content.GetClientSize();
    if (view.x <= 0 || view.y <= 0)
        return wxImage();
    int unitX = 1;
    int unitY = 1;
    content.GetScrollPixelsPerUnit(&unitX, &unitY);
    unitX = std::max(unitX, 1);
    unitY = std::max(unitY, 1);
    wxImage whole(extent.x, extent.y);
    for (int y = 0; y < extent.y; y += view.y)
    {
        for (int x = 0; x < extent.x; x += view.x)
        {
            content.Scroll(x / unitX, y / unitY);
            // The children move with the next allocation; the capture needs them moved now.
            ulvo::gui::wx::allocateWindowNow(&content);
            const wxPoint origin(content.GetViewStart().x * unitX, content.GetViewStart().y * unitY);
            const wxImage part = ulvo::gui::wx::captureWindowImage(&content);
            if (!part.IsOk())
                return wxImage();
            whole.Paste(part, origin.x, origin.y);
        }
    }
    content.Scroll(0, 0);
    ulvo::gui::wx::allocateWindowNow(&content);
    return whole;
}

// The page's top-left corner stays; the room right of and below the views goes.
wxImage cutToContent(const wxImage& image, const wxRect& content)
{
    if (content.width <= 0 || content.height <= 0)
        return image;
    const int width = std::clamp(content.x + content.width, 1, image.GetWidth());
    const int height = std::clamp(content.y + content.height, 1, image.GetHeight());
    if (width == image.GetWidth() && height == image.GetHeight())
        return image;
    return image.GetSubImage(wxRect(0, 0, width, height));
}

void highlightComponent(wxImage& image, wxWindow* window, DockComponent* highlighted)
{
    wxWindow* shown = highlighted != nullptr ? highlighted->componentWindow() : nullptr;
    if (shown == nullptr)
        return;
    const wxPoint origin = shown->ClientToScreen(wxPoint(0, 0)) - window->ClientToScreen(wxPoint(0, 0));
    const wxSize extent = shown->GetSize();
    ulvo::gui::AggSurface surface(ulvo::gui::AggSurface::Format::Rgb24);
    if (!surface.attach(image.GetData(), image.GetWidth(), image.GetHeight(), image.GetWidth() * 3))
        return;
    ulvo::gui::fillRectAgg(surface, origin.x + 0.5, origin.y + 0.5, origin.x + extent.x - 1 + 0.5,
                           origin.y + extent.y - 1 + 0.5, agg::rgba8(127, 127, 255, 127));
}

} // namespace

wxBitmap renderWindowToBitmap(wxWindow* window, const wxSize& size, DockComponent* highlighted)
{
    if (window == nullptr || size.x <= 0)
        return wxBitmap();
    wxRect content;
    const wxSize capture = snapshotSize(window, content);
    auto* page = dynamic_cast<WorkPage*>(window);
    auto* scrolled = page != nullptr ? dynamic_cast<wxScrolledWindow*>(page->clientWindow()) : nullptr;
    wxImage image;
    {
        SnapshotRestore restore(window, scrolled);
        if (scrolled != nullptr)
            image = captureScrolledContent(*scrolled, capture);
        else
        {
            window->SetSize(capture);
            window->Layout();
            // The first pass lays the children out for the new size, the second gives them it.
            ulvo::gui::wx::allocateWindowNow(window);
            ulvo::gui::wx::allocateWindowNow(window);
            image = ulvo::gui::wx::captureWindowImage(window);
        }
        if (!image.IsOk())
            return wxBitmap();
        image = cutToContent(image, content);
        highlightComponent(image, scrolled != nullptr ? static_cast<wxWindow*>(scrolled) : window,
                           highlighted);
    }
    const int height = std::max(1, static_cast<int>(double(size.x) / image.GetWidth() * image.GetHeight()));
    return wxBitmap(image.Scale(size.x, height, wxIMAGE_QUALITY_HIGH));
}
