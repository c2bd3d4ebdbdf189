/*
 * Holds a tab's docked views: builds them from a stored layout when the tab is shown, places new
 * ones, and copies and pastes them as XML. loadDeferred keeps the layout as a memento in
 * m_pendingSnapshot; Show calls ensureLoaded, which reads a clone and drops the memento only after
 * a successful read. Until then serialize writes the memento back and windowTitles takes the
 * titles from it. A failed load leaves its message in m_loadError, which stops another try and is
 * painted by paintHint. Placement is worked out by free functions on plain rectangles, and the
 * page applies the result with setRect, then layout.
 */
#include "workspace_workpage.h"

#include "workspace_apppanel.h"
#include "workspace_readfailurewatch.h"

#include "dock_dockedwindow.h"
#include "dock_windowinfo.h"
#include "project_appproject.h"
#include "project_droptarget.h"
#include "project_mainframeservices.h"
#include "theme_colours.h"
#include "theme_settings.h"

#include "ulvo_archivevalues.h"
#include "ulvo_archivexml.h"
#include "ulvo_domxml.h"
#include "ulvo_exception.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_settings.h"
#include "ulvo_smartcolour.h"

#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/utils.h>

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

namespace
{

bool isXmlBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// Past the end of `close` from `from`, or npos.
std::size_t skipPast(const ulvo::String& text, std::size_t from, const wchar_t* close)
{
    const std::size_t found = text.find(close, from);
    // npos goes back unchanged: adding the length to it would wrap round to a small index and send
    // the caller's scan back to the start.
    return found == ulvo::String::npos ? found : found + std::wcslen(close);
}

// Past a declaration such as a document type, whose internal subset may hold '>'.
std::size_t skipDeclaration(const ulvo::String& text, std::size_t from)
{
    // In <!DOCTYPE a [<!ELEMENT b ANY>]> the first '>' stands at depth 1 and is passed over; the
    // last one, at depth 0, ends the declaration.
    int brackets = 0;
    for (std::size_t i = from; i < text.length(); ++i)
    {
        const wchar_t c = text[i];
        if (c == L'[')
            ++brackets;
        else if (c == L']')
            --brackets;
        else if (c == L'>' && brackets <= 0)
            return i + 1;
    }
    return ulvo::String::npos;
}

// Tells a whole element name from a mere prefix: "<components>" and "<components/>" match,
// "<componentsX>" does not.
bool isNameEnd(wchar_t c)
{
    return isXmlBlank(c) || c == L'/' || c == L'>';
}

AppProject* frameProject()
{
    AppMainFrameServices* frame = AppMainFrameServices::instance();
    return frame != nullptr ? frame->currentProject() : nullptr;
}

ulvo::String clipboardText()
{
    // Stays empty when the clipboard cannot be opened or holds no text. Both callers take that as
    // nothing to paste, not as an error.
    ulvo::String text;
    wxClipboardLocker locker;
    if (!locker || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT))
        return text;
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data))
        text = data.GetText();
    return text;
}

// Sorted by left edge; equal rectangles appear once.
void dropDuplicateRects(std::vector<wxRect>& rects)
{
    // All four values take part in the order, so equal rectangles end up side by side, which
    // std::unique needs.
    std::sort(rects.begin(), rects.end(),
              [](const wxRect& a, const wxRect& b)
              { return std::tie(a.x, a.y, a.width, a.height) < std::tie(b.x, b.y, b.width, b.height); });
    rects.erase(std::unique(rects.begin(), rects.end()), rects.end());
}

// The parts of `free` outside `taken`; they overlap and together are the maximal free rectangles.
void splitFreeRect(const wxRect& free, const wxRect& taken, std::vector<wxRect>& out)
{
    const auto keep = [&out](int x, int y, int width, int height)
    {
        // A width or height of zero or less means that the taken rectangle reaches that edge of
        // the free one, so there is no strip on that side.
        if (width > 0 && height > 0)
            out.emplace_back(x, y, width, height);
    };
    keep(free.x, free.y, taken.x - free.x, free.height);
    keep(free.x, free.y, free.width, taken.y - free.y);
    // The right strip starts on the last column of the taken rectangle: with a free width of 100
    // from 0 and a pane at 40 that is 20 wide, it starts at 59 and is 40 wide. The lower strip
    // does the same with rows.
    const int rightStart = taken.x + taken.width - 1;
    keep(rightStart, free.y, free.x + free.width - 1 - rightStart, free.height);
    const int bottomStart = taken.y + taken.height - 1;
    keep(free.x, bottomStart, free.width, free.y + free.height - 1 - bottomStart);
}

} // namespace

// Looks at the start of the text without parsing it, so a match does not promise well-formed XML.
// Blanks, processing instructions, comments, CDATA sections and declarations are passed over; the
// first other '<' decides. An unterminated one sets the index to npos, which ends the loop with
// false.
bool startsWithComponentsElement(const ulvo::String& text)
{
    std::size_t i = 0;
    while (i != ulvo::String::npos && i < text.length())
    {
        const wchar_t c = text[i];
        if (isXmlBlank(c))
        {
            ++i;
            continue;
        }
        if (c != L'<')
            return false;
        // Nine characters are enough for the longest opening tested, "<![CDATA[". The plain "<!"
        // must be tested last, because comments and CDATA sections begin with it too.
        const ulvo::String rest = text.Mid(i, 9);
        if (rest.StartsWith(L"<?"))
            i = skipPast(text, i + 2, L"?>");
        else if (rest.StartsWith(L"<!--"))
            i = skipPast(text, i + 4, L"-->");
        else if (rest.StartsWith(L"<![CDATA["))
            i = skipPast(text, i + 9, L"]]>");
        else if (rest.StartsWith(L"<!"))
            i = skipDeclaration(text, i + 2);
        else
        {
            const wchar_t* name = L"components";
            const std::size_t length = std::wcslen(name);
            // A character has to follow the name, so text that breaks off right after
            // "<components" is refused.
            return text.compare(i + 1, length, name) == 0 && i + 1 + length < text.length() &&
                   isNameEnd(text[i + 1 + length]);
        }
    }
    return false;
}

WorkPage::WorkPage(wxWindow* parent) : MainDockPanelPlaced(parent)
{
    // The window takes ownership of the drop target.
    SetDropTarget(new AppDropTarget());
    applyThemeColour();
    ulvo::gui::wx::SettingsChangedEvent::broadcast().connect(this, [this] { applyThemeColour(); });
    // With this style the toolkit does not erase the canvas before painting, as the buffered paint
    // DC requires; paintHint therefore has to clear the background itself.
    canvas()->SetBackgroundStyle(wxBG_STYLE_PAINT);
    canvas()->Bind(wxEVT_PAINT, &WorkPage::paintHint, this);
    Bind(wxEVT_NAVIGATION_KEY, &WorkPage::onNavigationKey, this);
    m_hintIcon = ulvo::gui::wx::ThemedPngIcon(ulvo::String(L"info.48x48.png"));
    layoutChanged().connect(static_cast<DockComponent*>(this), [this] { pageChanged(); });
}

// Disconnects with the same DockComponent pointer that the constructor connected. Otherwise a
// layout during the base class's destruction would call pageChanged on a page whose own part is
// already gone.
WorkPage::~WorkPage()
{
    // The placed panel still lays out as it takes its panes down.
    layoutChanged().disconnectReceiver(static_cast<DockComponent*>(this));
}

void WorkPage::applyThemeColour()
{
    // The system's workspace colour until the settings have built the themes.
    wxColour colour = wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE);
    if (ryn::ThemeSettings* themes = ryn::installedThemes())
        colour = ulvo::gui::wx::toWxColour(ryn::ThemeColourSettings::active(themes).viewWorkspace().colour());
    SetBackgroundColour(colour);
    // The canvas needs the colour as well: paintHint fills with the canvas background and derives
    // the text colour from it.
    canvas()->SetBackgroundColour(colour);
    Refresh();
}

void WorkPage::onNavigationKey(wxNavigationKeyEvent& event)
{
    // Ctrl+Tab belongs to the workspace's tab switching, not to the focus chain of the page.
    if (!event.IsWindowChange())
        event.Skip();
}

void WorkPage::paintHint(wxPaintEvent&)
{
    wxWindow* target = canvas();
    wxAutoBufferedPaintDC dc(target);
    const wxColour background = target->GetBackgroundColour();
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    // With components on the page just the background is drawn; the hint and the load error belong
    // to an empty page.
    if (!components().empty())
        return;
    // The weighted sum is the brightness of the background; up to 127 the text is blended towards
    // white, above that towards black. A grey of 100 gives 255 + (100 - 255) * 0.7, cut to 146,
    // and white gives 178.
    const bool dark =
        0.299 * background.Red() + 0.587 * background.Green() + 0.114 * background.Blue() <= 127;
    const int contrast = dark ? 255 : 0;
    const auto blend = [contrast](int channel)
    { return static_cast<unsigned char>(contrast + (channel - contrast) * 0.7); };
    dc.SetTextForeground(
        wxColour(blend(background.Red()), blend(background.Green()), blend(background.Blue())));
    wxFont font(wxFontInfo(18).FaceName("Segoe UI SemiLight"));
    // The toolkit may answer a missing face with a substitute that is still valid, so the name is
    // compared too before the generic font is chosen.
    if (!font.IsOk() || font.GetFaceName() != "Segoe UI SemiLight")
        font = wxFont(wxFontInfo(18).Family(wxFONTFAMILY_SWISS));
    dc.SetFont(font);
    ulvo::String text;
    // A load error goes before the hints, since it explains why a page that should have views is
    // empty.
    if (!m_loadError.empty())
        text = m_loadError;
    else if (AppProject* project = frameProject(); project != nullptr && project->logFileCount() != 0)
        text = ulvo::translate(L"Add views to the tab by\nright-clicking or by using\nthe Add menu.");
    else
        text = ulvo::translate(L"No log data is loaded\nfor analysis.");
    const wxBitmap icon = m_hintIcon.getBitmap(target);
    const wxSize iconSize = icon.IsOk() ? icon.GetLogicalSize() : wxSize(0, 0);
    wxCoord textWidth = 0, textHeight = 0;
    dc.GetMultiLineTextExtent(text, &textWidth, &textHeight);
    const int gap = target->FromDIP(10);
    // Icon, gap and text are centred as one block. Without an icon its size is zero, but the gap
    // still counts.
    const int blockWidth = iconSize.x + gap + textWidth;
    const int blockHeight = std::max(iconSize.y, int(textHeight));
    const wxRect client = target->GetClientRect();
    const int x = client.x + (client.width - blockWidth) / 2;
    const int y = client.y + (client.height - blockHeight) / 2;
    if (icon.IsOk())
        dc.DrawBitmap(icon, x, y + (blockHeight - iconSize.y) / 2, true);
    dc.DrawText(text, x + iconSize.x + gap - 1, y);
}

bool WorkPage::Show(bool show)
{
    const bool changed = MainDockPanelPlaced::Show(show);
    // Views are built on the change from hidden to shown; showing a page that is already visible
    // does not try again.
    if (changed && show)
        ensureLoaded();
    return changed;
}

namespace
{

// Starts with the whole area and replaces each free rectangle that a pane touches with the strips
// left around it. In an area of 100 by 50, a pane of 40 by 50 at the origin leaves one rectangle
// at x 39, 60 wide and 50 high. The result is empty when the panes cover everything.
std::vector<wxRect> freeRects(const wxSize& area, const std::vector<wxRect>& taken)
{
    std::vector<wxRect> free{wxRect(wxPoint(0, 0), area)};
    for (const wxRect& rect : taken)
    {
        std::vector<wxRect> next;
        for (const wxRect& part : free)
        {
            if (part.Intersects(rect))
                splitFreeRect(part, rect, next);
            else
                next.push_back(part);
        }
        // Without this the parts multiply with every pane on the page.
        dropDuplicateRects(next);
        free = std::move(next);
    }
    return free;
}

long long areaOf(const wxRect& rect)
{
    // Widened before the multiplication, so that large sides cannot overflow int.
    return static_cast<long long>(rect.width) * rect.height;
}

bool holds(const wxRect& rect, const wxSize& least)
{
    return rect.width >= least.x && rect.height >= least.y;
}

// The pane's two halves across its longer side: the first it keeps, the second the new view.
std::pair<wxRect, wxRect> halvesOf(const wxRect& pane)
{
    wxRect keep = pane;
    wxRect give = pane;
    // A square is split by width. An odd pixel goes to the second half: a width of 101 gives 50 to
    // keep and 51 to the new view.
    if (pane.width >= pane.height)
    {
        keep.width = pane.width / 2;
        give.x = keep.x + keep.width;
        give.width = pane.width - keep.width;
    }
    else
    {
        keep.height = pane.height / 2;
        give.y = keep.y + keep.height;
        give.height = pane.height - keep.height;
    }
    return {keep, give};
}

} // namespace

namespace
{

// A view handed its channels after its pane was made may need other room for its texts now.
void takeViewsBestSize(DockComponent& component)
{
    DockedWindow* pane = component.asDockedWindow();
    DockedWindowInfo* info = pane != nullptr ? pane->infos().active() : nullptr;
    // Components that are no docked window, and panes without an active view, keep the sizes they
    // have.
    if (info == nullptr || info->window() == nullptr)
        return;
    info->setBestSize(info->window()->GetBestSize());
    pane->updateSizeLimits();
}

// The room a view keeps when the page is shared out: enough for its texts, never below its minimum.
wxSize roomToKeep(DockComponent& component)
{
    // The axis minimum is the start and IncTo can only enlarge it, so a small legible size does
    // not take the room below the minimum.
    wxSize room(component.horz().min, component.vert().min);
    DockedWindow* pane = component.asDockedWindow();
    DockedWindowInfo* info = pane != nullptr ? pane->infos().active() : nullptr;
    if (const auto* view = info != nullptr ? dynamic_cast<AppPanel*>(info->window()) : nullptr)
        room.IncTo(pane->paneSize(view->legibleSize()));
    return room;
}

} // namespace

// Chooses between the largest free rectangle that holds the new view and half of the largest pane.
// In an area of 400 by 200 with one pane of 300 by 200 and both minimums 100 by 100, the free
// strip is 100 by 200 and the half 150 by 200, so the pane is halved. Were the pane to need a
// width of 200, the strip would win. The rectangle stays empty when neither is large enough.
NewViewPlace newViewPlace(const wxSize& area, const std::vector<PagePane>& panes, const wxSize& least)
{
    NewViewPlace place;
    if (panes.empty())
    {
        place.rect = wxRect(wxPoint(0, 0), area);
        return place;
    }
    std::vector<wxRect> taken;
    for (const PagePane& pane : panes)
        taken.push_back(pane.rect);
    for (const wxRect& free : freeRects(area, taken))
    {
        if (holds(free, least) && areaOf(free) > areaOf(place.rect))
            place.rect = free;
    }
    int largest = -1;
    for (int i = 0; i < static_cast<int>(panes.size()); ++i)
    {
        // The strict comparison keeps the first of equally large panes.
        if (largest < 0 || areaOf(panes[i].rect) > areaOf(panes[largest].rect))
            largest = i;
    }
    const auto [keep, give] = halvesOf(panes[largest].rect);
    // Both halves must be large enough, and the half must be larger than the free room found
    // above; on a tie no pane is made smaller.
    if (holds(keep, panes[largest].least) && holds(give, least) && areaOf(give) > areaOf(place.rect))
    {
        place.rect = give;
        place.shared = largest;
        place.rest = keep;
    }
    return place;
}

// Finds a position for a window whose size stays as it is. The order by left edge makes the
// leftmost match win, and the fallback is used when nothing fits.
wxPoint freeSpacePosition(const wxSize& area, const std::vector<wxRect>& taken, const wxSize& size,
                          const wxPoint& fallback)
{
    if (taken.empty())
        return wxPoint(0, 0);
    std::vector<wxRect> free = freeRects(area, taken);
    std::stable_sort(free.begin(), free.end(), [](const wxRect& a, const wxRect& b) { return a.x < b.x; });
    const int w = size.x;
    const int h = size.y;
    // A close fit goes before a roomier place further left: for a window of 100 by 50, a rectangle
    // of 99 by 80 at x 200 wins over one of 300 by 200 at x 0. Sizes are compared with one pixel
    // added, so 99 counts as 100.
    const auto exact = std::find_if(
        free.begin(), free.end(),
        [&](const wxRect& r)
        { return (r.width + 1 == w || (r.height + 1 == h && r.width + 1 >= w)) && r.height + 1 >= h; });
    if (exact != free.end())
        return exact->GetPosition();
    const auto fits = std::find_if(free.begin(), free.end(),
                                   [&](const wxRect& r) { return r.width + 1 >= w && r.height + 1 >= h; });
    return fits != free.end() ? fits->GetPosition() : fallback;
}

void WorkPage::placeInFreeSpace(wxWindow* window)
{
    DockComponent* placed = nullptr;
    for (const DockComponentRef& component : components())
    {
        if (component && component->componentWindow() == window)
            placed = component.get();
    }
    // A window that is not in the page's list may still have a dock component.
    if (placed == nullptr)
        placed = dockComponentOfWindow(window);
    if (placed == nullptr)
        return;
    wxBusyCursor busy;
    std::vector<wxRect> taken;
    for (const DockComponentRef& other : components())
    {
        // The pane's own rectangle is left out, so the place where it stands now counts as free.
        if (other && other.get() != placed)
            taken.push_back(other->rect());
    }
    const wxRect own = placed->rect();
    const wxSize area = clientRect().GetSize();
    // Without free room a window takes the cascade's place the page gave it, moved back inside
    // the page: one added after another lands staggered from the last.
    const wxPoint staggered(std::clamp(dropPosition().x, 0, std::max(0, area.x - own.width)),
                            std::clamp(dropPosition().y, 0, std::max(0, area.y - own.height)));
    // An example of the staggered place: in a page 500 wide, a pane of 200 with a drop position of
    // 400 is moved back to 300. A pane wider than the page gets 0.
    const wxPoint position = freeSpacePosition(area, taken, own.GetSize(), staggered);
    placed->setRect(position.x, position.y, own.width, own.height, 3);
    layout();
}

// May resize the new view and shrink one existing pane to make room, whereas placeInFreeSpace just
// moves a window.
void WorkPage::placeNewView(wxWindow* window)
{
    const wxSize area = clientRect().GetSize();
    DockComponent* placed = dockComponentOfWindow(window);
    std::vector<DockComponent*> others;
    std::vector<PagePane> panes;
    for (const DockComponentRef& component : components())
    {
        if (!component)
            continue;
        if (component->componentWindow() == window)
            placed = component.get();
        else
        {
            // The two lists grow together, so that place.shared, an index into panes, also finds
            // the component in others.
            others.push_back(component.get());
            panes.push_back({component->rect(), roomToKeep(*component)});
        }
    }
    if (placed == nullptr)
        return;
    // Comes before the sizes are read below, so that they reflect the view's present content.
    takeViewsBestSize(*placed);
    const wxSize own = placedSize(*placed);
    const NewViewPlace place = newViewPlace(area, panes, roomToKeep(*placed));
    // Neither free room nor a half is large enough: the view is cut to the page's size and
    // positioned by placeInFreeSpace, where it may cover other panes. That call does the layout
    // itself.
    if (place.rect.IsEmpty())
    {
        const wxRect at = placed->rect();
        placed->setRect(at.x, at.y, std::min(own.x, area.x), std::min(own.y, area.y), 3);
        placeInFreeSpace(window);
        return;
    }
    // The pane that gives up a half shrinks to the rest before the new view takes its place, and a
    // single layout follows for both.
    if (place.shared >= 0)
        others[place.shared]->setRect(place.rest.x, place.rest.y, place.rest.width, place.rest.height, 3);
    placed->setRect(place.rect.x, place.rect.y, place.rect.width, place.rect.height, 3);
    layout();
}

void WorkPage::placeSideBySide(DockComponent& left, DockComponent& right)
{
    const wxSize area = clientRect().GetSize();
    const DockAxis& axis = right.horz();
    // The outer max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. In an area of 1000 with a left minimum of 300, a right pane with a best width of
    // 800 gets 700. If both minimums do not fit, the right one is kept and the left pane gets what
    // remains.
    const int most = std::max(axis.min, area.x - left.horz().min);
    const int width = std::clamp(axis.best > 0 ? axis.best : axis.min, axis.min, most);
    right.setRect(area.x - width, 0, width, area.y, 3);
    left.setRect(0, 0, area.x - width, area.y, 3);
    layout();
}

void WorkPage::copySelectedWindows()
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    {
        AppProject* project = frameProject();
        // Optional, because the scope is opened just when there is a project, yet has to last
        // until the end of the block.
        std::optional<ulvo::ArchiveContextScope> bound;
        if (project != nullptr)
            bound.emplace(out, project);
        ulvo::Archive::LeaveChildGuard leave(out);
        out.enterChild(L"components");
        // The reference is copied because serializeComponent takes one it can fill in when
        // loading.
        for (DockComponentRef component : components())
        {
            if (component && component->isSelected())
                serializeComponent(out, component, this, this);
        }
    }
    ulvo::String text;
    // The inner block has ended by now, so the element is left and the context taken down before
    // the text is made.
    out.toString(text, false);
    wxClipboardLocker locker;
    if (!!locker)
    {
        // Selects the ordinary clipboard, not the X11 primary selection. SetData takes ownership
        // of the data object.
        wxTheClipboard->UsePrimarySelection(false);
        wxTheClipboard->SetData(new wxTextDataObject(text));
    }
}

bool WorkPage::canPasteWindows()
{
    try
    {
        // Checks just the length and the first element, which is cheap enough for a menu state;
        // pasteWindows does the parsing and can still fail. A clipboard read that throws counts as
        // nothing to paste.
        const ulvo::String text = clipboardText();
        return text.length() <= kMaxClipboardText && startsWithComponentsElement(text);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void WorkPage::pasteWindows()
{
    wxBusyCursor busy;
    Freeze();
    try
    {
        const ulvo::String text = clipboardText();
        if (text.length() > kMaxClipboardText)
            throw ulvo::Exception(ulvo::translate(L"The clipboard holds too much text to be views."));
        if (!text.empty())
        {
            ulvo::Dom document;
            ulvo::DomXmlFormat format;
            const ulvo::DomXmlParseResult parsed = format.parseText(document, text);
            if (!parsed.ok)
                throw ulvo::DomXmlException(parsed);
            ulvo::ArchiveXml in(ulvo::Archive::kLoading);
            in.swapDocument(document);
            // The views are created under the client window, found through the archive's context,
            // so this scope must be open before any component is read.
            ulvo::ArchiveContextScope host(in, clientWindow());
            std::optional<ulvo::ArchiveContextScope> bound;
            if (AppProject* project = frameProject())
                bound.emplace(in, project);
            DockComponentList pasted;
            {
                ulvo::Archive::LeaveChildGuard leave(in);
                if (in.enterChild(L"components"))
                {
                    for (;;)
                    {
                        DockComponentRef component;
                        serializeComponent(in, component, this, this);
                        // A reference that is still null after reading marks the end of the
                        // components.
                        if (!component)
                            break;
                        appendLoaded(component);
                        pasted.push_back(component);
                    }
                }
            }
            // Runs when all the components have been read and added to the page, not after each
            // one.
            for (const DockComponentRef& component : pasted)
                component->afterSerialize(in);
            // Reached only on success: the pasted views then replace the old selection, which a
            // failed paste leaves alone.
            clearSelection();
            selectComponents(pasted);
        }
    }
    catch (const ulvo::Exception& error)
    {
        ulvo::gui::wx::msgbox::AppErrorBox(ulvo::translate(L"Failed to paste:\n") + error.message(), this);
    }
    // Also reached after a reported error or an empty clipboard, so views added before a failure
    // are laid out and Freeze gets its Thaw.
    finishLayout();
    Thaw();
}

void WorkPage::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu)
{
    using ulvo::gui::wx::ThemedPngIcon;
    menu.Append(ulvo::translate(L"&Copy"), ulvo::translate(L"Copies the selected windows to the clipboard."),
                ThemedPngIcon(ulvo::String(L"copy.png")), [this] { copySelectedWindows(); });
    menu.Append(ulvo::translate(L"&Clear Selection"), ulvo::translate(L"Clears the window selection."), {},
                [this] { clearSelection(); });
    menu.AppendSeparator();
    menu.Append(ulvo::translate(L"&Close Selected Windows"),
                ulvo::translate(L"Closes all the selected windows."),
                ThemedPngIcon(ulvo::String(L"delete.png")), [this] { closeSelectedWindows(); });
}

void WorkPage::serialize(ulvo::Archive& archive)
{
    // A page whose views were not built has nothing of its own to write. Replaying the stored
    // layout keeps unopened tabs, and tabs that failed to load, from being saved as empty.
    if (!archive.isLoading() && m_pendingSnapshot)
    {
        m_pendingSnapshot->replayInto(archive);
        return;
    }
    MainDockPanelPlaced::serialize(archive);
}

void WorkPage::loadDeferred(ulvo::Archive& archive)
{
    // An archive that gives no memento cannot be read later, so the page is then read at once.
    if (ulvo::RCPtr<ulvo::ArchiveMemento> memento = archive.createMemento())
    {
        m_pendingSnapshot = memento;
        // A new layout makes the listed titles and an earlier error out of date; a leftover error
        // would also keep ensureLoaded from reading it.
        m_titlesListed = false;
        m_loadError.clear();
        return;
    }
    wxBusyCursor busy;
    MainDockPanelPlaced::serialize(archive);
}

void WorkPage::readSnapshot()
{
    // Reads a clone, so the stored layout remains whole for saving if the reading fails halfway.
    ulvo::RCPtr<ulvo::ArchiveMemento> reader = m_pendingSnapshot->clone();
    ulvo::ArchiveContextScope host(*reader, clientWindow());
    std::optional<ulvo::ArchiveContextScope> bound;
    if (AppProject* project = frameProject())
        bound.emplace(*reader, project);
    ReadFailureWatch watch(*reader);
    MainDockPanelPlaced::serialize(*reader);
    watch.check();
}

void WorkPage::keepBrokenTab(ulvo::RCPtr<ulvo::ArchiveMemento> tab, const ulvo::String& error)
{
    // Having a broken tab makes isEmpty answer false, and the error text keeps ensureLoaded from
    // reading and shows in place of the hint.
    m_brokenTab = std::move(tab);
    m_loadError = error;
    canvas()->Refresh();
}

void WorkPage::destroyComponents()
{
    // Walks a copy of the list, since removeChild changes the page's own one.
    const DockComponentList built = components();
    for (const DockComponentRef& component : built)
    {
        if (component)
            removeChild(component.get());
    }
}

void WorkPage::ensureLoaded()
{
    // A layout that failed once stays as it was read, for saving, and is not read again. With
    // nothing to build nothing is held back: the change that showed the page still counts.
    if (!m_pendingSnapshot || !m_loadError.empty())
        return;
    // Building the views the page kept is no change to save.
    AppMainFrameServices* frame = AppMainFrameServices::instance();
    if (frame != nullptr)
        frame->suppressModified(true);
    wxBusyCursor busy;
    try
    {
        readSnapshot();
        // Dropped only after a complete read; from here on serialize saves the real views.
        m_pendingSnapshot = nullptr;
        finishLayout();
    }
    catch (const ulvo::Exception& error)
    {
        // Views built before the failure are removed, as paintHint shows the error just on a page
        // without components. The snapshot stays, and serialize writes it back unchanged.
        destroyComponents();
        m_loadError = error.message();
        canvas()->Refresh();
    }
    if (frame != nullptr)
        frame->suppressModified(false);
}

// Gives the titles of a page's views without building them. The stored layout is scanned once, and
// later calls answer from m_windowTitles until loadDeferred resets the flag.
void WorkPage::windowTitles(std::vector<ulvo::String>& titles)
{
    if (!m_titlesListed && m_pendingSnapshot)
    {
        m_windowTitles.clear();
        ulvo::RCPtr<ulvo::ArchiveMemento> reader = m_pendingSnapshot->clone();
        ulvo::Archive::LeaveChildGuard leave(*reader);
        if (reader->enterChild(L"components"))
        {
            ulvo::Archive::ChildIterator pane(*reader, L"component");
            while (pane.next())
            {
                ulvo::String name;
                if (!reader->namedValue(L"class", name) || name != L"DockedWindow")
                    continue;
                // Reads from wherever the reader stands, so it must be called inside an "info"
                // element. Empty titles are left out.
                const auto addTitle = [this, &reader]
                {
                    ulvo::String title;
                    if (reader->namedValue(L"title", title) && !title.empty())
                        m_windowTitles.push_back(title);
                };
                // A pane stores either one "info" or a "windows" element with several. The guard
                // below takes the reader back out before the next pane.
                const bool several = reader->hasChild(L"windows");
                ulvo::Archive::LeaveChildGuard leaveOuter(*reader);
                reader->enterChild(several ? L"windows" : L"info");
                if (several)
                {
                    ulvo::Archive::ChildIterator info(*reader, L"info");
                    while (info.next())
                        addTitle();
                }
                else
                {
                    addTitle();
                }
            }
        }
    }
    m_titlesListed = true;
    titles = m_windowTitles;
}

void WorkPage::finishLayout()
{
    prune();
    layout();
}

bool WorkPage::isEmpty()
{
    // A page with a held-back or broken layout has no children yet, but it does stand for stored
    // views, so it must not pass for an empty one.
    if (isDeferred() || m_brokenTab)
        return false;
    DockComponentList list;
    children(list);
    return list.empty();
}
