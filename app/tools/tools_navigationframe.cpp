/*
 * Shows a tool list, a page grid and a preview picture, and turns application events into moves
 * between them. A selection change in the page grid only marks the preview stale; a later timer
 * tick renders it. Keys come in through the event filter, which steps, switches lists, activates
 * or closes. m_closing is the shared guard: while it is set, the filter, the preview,
 * activateSelection and closeFrame do nothing.
 */
#include "tools_navigationframe.h"

#include "workspace_maindocumentpanel.h"
#include "workspace_workpage.h"

#include "dock_dockingpanel.h"

#include "ulvo_animtimer.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_placement.h"
#include "ulvo_smartcolour.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include <algorithm>

namespace
{

constexpr int kNavigatorColumnWidth = 120;
constexpr int kNavigatorPreviewSide = 200;
constexpr long kNavigatorStyle =
    wxBORDER_SIMPLE | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR;

// makeGrid gives the grids the same colour number; change both together or the lists stand out
// from the frame.
wxColour navigatorBackground()
{
    return ulvo::gui::wx::toWxColour(ulvo::gui::wx::SmartColour(15).colour());
}

// Blank in the frame's own colour until the first page entry is chosen.
wxBitmap navigatorBlankPreview()
{
    wxImage blank(kNavigatorPreviewSide, kNavigatorPreviewSide);
    const wxColour background = navigatorBackground();
    blank.SetRGB(wxRect(0, 0, kNavigatorPreviewSide, kNavigatorPreviewSide), background.Red(),
                 background.Green(), background.Blue());
    return wxBitmap(blank);
}

} // namespace

// Hands each cell back to the frame, which picks the font. The frame is held by plain reference,
// so nothing may draw through a renderer that outlives it.
class NavigationFrame::Renderer : public ulvo::gui::wx::BasicGridCellRenderer
{
public:
    explicit Renderer(NavigationFrame& frame) : m_frame(frame) {}
    void draw(ulvo::gui::wx::GridCellRenderInfo& info, wxDC&, const wxRect&) override
    {
        m_frame.drawCell(info);
    }

private:
    NavigationFrame& m_frame;
};

// The models and the renderer must exist before buildLayout hands them to the grids. The focused
// window decides the starting entry: a tool if it lies in one, otherwise its page entry, or the
// current page's title row when no page holds it. The filter and the focus signal are connected
// last, so that the focus changes made here cannot close the frame.
NavigationFrame::NavigationFrame(wxWindow* parent, wxWindow* focused, MainDocumentPanel* document,
                                 MainDockPanelDocking* dockPanel)
    : ulvo::gui::wx::Frame(parent, ulvo::translate(L"Navigate"), wxDefaultSize, kNavigatorStyle, "navigator"),
      m_toolModel(dockPanel)
{
    if (document)
        m_pageModel = std::make_unique<NavigationModel>(*document);
    SetBackgroundColour(navigatorBackground());
    m_renderer = new Renderer(*this);
    buildLayout(document);
    if (const ulvo::ModelIndex tool = m_toolModel.indexOfWindow(focused); tool.isValid())
    {
        selectToolRow(tool.row());
        focusList(true);
    }
    else if (m_pageModel)
    {
        if (const ulvo::ModelIndex page = m_pageModel->indexOfWindow(focused); page.isValid())
        {
            focusList(false);
            selectPageCell(page.row(), page.column());
        }
    }
    ulvo::gui::wx::App::addEventFilter(this, &NavigationFrame::filterEvent);
    if (ulvo::gui::wx::App* app = ulvo::gui::wx::App::current())
    {
        app->focusChanged.connect(this,
                                  [this](wxWindow*, wxWindow* now)
                                  {
                                      if (now != nullptr && !navigationWindowWithin(now, this))
                                          closeFrame();
                                  });
        m_focusConnected = true;
    }
    // Rendering on the tick and not on the selection change means that several quick steps between
    // two ticks cost one snapshot.
    ulvo::gui::wx::AnimTimer::instance().tick.connect(this, [this] { updatePreview(); });
}

NavigationFrame::~NavigationFrame()
{
    ulvo::gui::wx::AnimTimer::instance().tick.disconnectReceiver(this);
    ulvo::gui::wx::App::removeEventFilter(this, &NavigationFrame::filterEvent);
    if (m_focusConnected)
        if (ulvo::gui::wx::App* app = ulvo::gui::wx::App::current())
            app->focusChanged.disconnectReceiver(this);
    // The models die with the frame's members, before the wxWidgets base class deletes the child
    // grids, so the grids must let go of them here.
    m_pageGrid->setModel(nullptr);
    m_toolGrid->setModel(nullptr);
}

// The frame owns the grid as its child window, but the model stays the caller's. It is null for
// the page grid when there is no document.
ulvo::gui::wx::ModelGrid* NavigationFrame::makeGrid(ulvo::Model* model)
{
    auto* grid = new ulvo::gui::wx::ModelGrid(this, wxVSCROLL | wxHSCROLL | wxBORDER_NONE);
    grid->setDefaultColumnWidth(static_cast<float>(kNavigatorColumnWidth));
    grid->setBackground(ulvo::gui::wx::SmartColour(15));
    grid->setModel(model);
    return grid;
}

void NavigationFrame::buildLayout(MainDocumentPanel* document)
{
    const int gap = ulvo::gui::wx::StandardSpacing();
    wxFont bold = GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    m_toolGrid = makeGrid(&m_toolModel);
    m_toolGrid->setSelectionUnit(1);
    m_toolGrid->SetMinSize(wxSize(kNavigatorColumnWidth, -1));
    m_pageGrid = makeGrid(m_pageModel.get());
    m_pageGrid->setCellRenderer(m_renderer);
    m_pageGrid->applyRendererRowHeight();
    m_toolGrid->applyRendererRowHeight();
    m_pageGrid->selectionChanged.connect(this, [this](ulvo::ModelSelection&) { onPageSelectionChanged(); });
    m_pageGrid->activated.connect(this, [this](ulvo::ModelIndex) { activateSelection(); });

    auto* toolLabel = new ulvo::gui::wx::Label(this, ulvo::translate(L"Tool Windows"));
    toolLabel->SetFont(bold);
    toolLabel->SetMinSize(wxSize(-1, m_toolGrid->rowRect(0).height));
    auto* previewLabel = new ulvo::gui::wx::Label(this, ulvo::translate(L"Preview"));
    previewLabel->SetFont(bold);
    m_preview = new wxStaticBitmap(this, wxID_ANY, navigatorBlankPreview());
    m_preview->SetMinSize(wxSize(kNavigatorPreviewSide, kNavigatorPreviewSide));

    auto* tools = new wxBoxSizer(wxVERTICAL);
    tools->Add(toolLabel, 0);
    tools->Add(m_toolGrid, 1, wxEXPAND);
    auto* preview = new wxBoxSizer(wxVERTICAL);
    preview->Add(previewLabel, 0);
    preview->AddSpacer(gap);
    preview->Add(m_preview, 0);
    preview->AddStretchSpacer();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(tools, 0, wxEXPAND | wxALL, gap);
    row->Add(m_pageGrid, 1, wxEXPAND | wxALL, gap);
    row->Add(preview, 0, wxEXPAND | wxALL, gap);

    const wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    const int display = top ? wxDisplay::GetFromWindow(top) : wxNOT_FOUND;
    const int screen =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea().width;
    // The six gaps are the left and right borders of the row's three parts. With a screen 1920
    // wide and a gap of 8, room is 1920 - 48 - 120 - 200 = 1552 and fit is 12: five pages get a
    // width of 600, twenty get 1440. No pages, or a screen too narrow for any, still leave one
    // column's width.
    const int room = screen - 6 * gap - kNavigatorColumnWidth - kNavigatorPreviewSide;
    const int pages = document ? document->pageCount() : 0;
    const int fit = std::max(0, room / kNavigatorColumnWidth);
    m_pageGrid->SetMinSize(
        wxSize(std::max(kNavigatorColumnWidth, kNavigatorColumnWidth * std::min(pages, fit)), -1));
    SetSizerAndFit(row);
    SetSize(wxSize(GetMinSize().x, 320));
}

// prepareNavigator comes before the constructor, which reads the page list once. FindFocus is
// called before the frame exists, so it still gives the window the user was in; the selection
// starts there and the one step moves on from it.
NavigationFrame* NavigationFrame::show(wxWindow* parent, MainDocumentPanel* document,
                                       MainDockPanelDocking* dockPanel, int direction)
{
    if (document)
        document->prepareNavigator();
    auto* frame = new NavigationFrame(parent, wxWindow::FindFocus(), document, dockPanel);
    const wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    ulvo::gui::wx::centreOver(frame, top ? top : parent);
    frame->Show();
    frame->step(direction);
    return frame;
}

bool NavigationFrame::toolListHasFocus() const
{
    // Without a window manager the frame may never get the keyboard; the list last given it counts.
    const wxWindow* focus = wxWindow::FindFocus();
    if (focus != nullptr && navigationWindowWithin(focus, this))
        return navigationWindowWithin(focus, m_toolGrid);
    return m_inTools;
}

// m_inTools is set even if the focus request has no effect, since toolListHasFocus falls back on
// it.
void NavigationFrame::focusList(bool tools)
{
    m_inTools = tools;
    (tools ? m_toolGrid : m_pageGrid)->SetFocus();
}

void NavigationFrame::selectToolRow(int row)
{
    m_toolGrid->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(row, 0)));
    m_toolGrid->scrollToIndex(ulvo::ModelIndex(row, 0));
}

void NavigationFrame::selectPageCell(int row, int column)
{
    m_pageGrid->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(row, column)));
    // onPageSelectionChanged may have moved the selection to another row, so the scroll follows
    // what is selected now, not the row asked for.
    m_pageGrid->scrollToIndex(m_pageGrid->selection().first());
}

void NavigationFrame::step(int direction)
{
    if (toolListHasFocus())
    {
        const int count = m_toolModel.rowCount();
        if (count == 0)
            return;
        const ulvo::ModelIndex current = m_toolGrid->selection().first();
        // The tool list stops at its ends and does not wrap: with three tools, a forward step from
        // row 2 stays there. With nothing selected, forward takes the first row and backward the
        // last.
        const int row = current.isValid() ? std::clamp(current.row() + direction, 0, count - 1)
                                          : (direction < 0 ? count - 1 : 0);
        selectToolRow(row);
        return;
    }
    if (!m_pageModel)
        return;
    const ulvo::ModelIndex current = m_pageGrid->selection().first();
    if (!current.isValid())
    {
        selectPageCell(direction < 0 ? m_pageModel->entryCount(0) - 1 : 0, 0);
        return;
    }
    const int count = m_pageModel->entryCount(current.column());
    if (count == 0)
        return;
    // Past the last window the step comes round to the first, as the backward one does to the last.
    if (direction > 0 && current.row() >= count - 1)
    {
        // Row 0 is the page's title, so wrapping forward skips it: with four entries, row 3 leads
        // to row 1. Only a page with no other entry stays on row 0.
        selectPageCell(count > 1 ? 1 : 0, current.column());
        return;
    }
    // Rows past the column's end land on its last entry.
    const int r = (current.row() + direction) % count;
    // Backward with four entries: from row 2, r is 1 and is used as it is. From row 1, r is 0 and
    // 4 - 0 is cut to 3. From row 0, r is -1, since % keeps the sign, and 5 is cut to 3 as well.
    selectPageCell(std::min(r > 0 ? r : count - r, count - 1), current.column());
}

// Keeps the chosen row while the selection crosses columns of different length. Choosing row 5
// sets both fields to 5. Moving to a column of three entries clamps to row 2 and changes only
// m_lastRow; moving on to one of eight finds a == m_lastRow, takes b = 5 again and returns to row
// 5. A row other than m_lastRow counts as a new choice.
void NavigationFrame::onPageSelectionChanged()
{
    m_previewDirty = true;
    if (!m_pageModel)
        return;
    const ulvo::ModelIndex first = m_pageGrid->selection().first();
    if (!first.isValid())
        return;
    const int a = first.row();
    int b = a;
    if (a == m_lastRow)
        b = m_stickyRow;
    else
        m_lastRow = m_stickyRow = a;
    const int d = std::min(b, m_pageModel->entryCount(first.column()) - 1);
    if (d >= 0 && a != d)
    {
        // Must be set before selecting, or the selection change that follows would take the
        // clamped row for a new choice. As it is, that change arrives at the same d and stops.
        m_lastRow = d;
        selectPageCell(d, first.column());
    }
}

// The list being entered keeps its earlier selection; its first entry is taken only if it has
// none, so that there is something to activate.
void NavigationFrame::switchList()
{
    if (toolListHasFocus())
    {
        focusList(false);
        if (!m_pageGrid->selection().first().isValid() && m_pageModel && m_pageModel->columnCount() > 0)
            selectPageCell(0, 0);
        return;
    }
    focusList(true);
    if (!m_toolGrid->selection().first().isValid() && m_toolModel.rowCount() > 0)
        selectToolRow(0);
}

void NavigationFrame::activateSelection()
{
    if (m_closing)
        return;
    // Activating an entry moves the focus out of the frame, which the focus handler would take for
    // the user leaving.
    if (m_focusConnected)
        if (ulvo::gui::wx::App* app = ulvo::gui::wx::App::current())
            app->focusChanged.disconnectReceiver(this);
    m_focusConnected = false;
    const wxWindow* focus = wxWindow::FindFocus();
    if (focus != nullptr && !navigationWindowWithin(focus, this))
    {
        closeFrame();
        return;
    }
    const bool inTools = toolListHasFocus();
    const ulvo::ModelIndex tool = m_toolGrid->selection().first();
    const ulvo::ModelIndex page = m_pageGrid->selection().first();
    // Events that come back in while the target is brought up are ignored under this flag. It is
    // cleared afterwards because closeFrame returns at once while it is set.
    m_closing = true;
    if (inTools && tool.isValid())
        m_toolModel.activate(tool);
    else if (m_pageModel && page.isValid())
        m_pageModel->activate(page);
    m_closing = false;
    closeFrame();
}

void NavigationFrame::closeFrame()
{
    if (m_closing)
        return;
    m_closing = true;
    // Nothing reaches the frame once it is going.
    ulvo::gui::wx::App::removeEventFilter(this, &NavigationFrame::filterEvent);
    Close(false);
}

void NavigationFrame::updatePreview()
{
    if (!m_previewDirty || m_closing)
        return;
    // Cleared before rendering: preview may load a deferred page, and a selection change during
    // that must mark the picture stale again.
    m_previewDirty = false;
    const ulvo::ModelIndex first = m_pageGrid->selection().first();
    if (!m_pageModel || !first.isValid())
        return;
    // The main frame stays unfrozen: a frozen window draws nothing, into the snapshot neither,
    // and GTK paints only from the event loop, which does not run while the snapshot is taken.
    const wxBitmap picture = m_pageModel->preview(first, m_preview->GetSize());
    if (picture.IsOk())
        m_preview->SetBitmap(picture);
}

// Row 0 holds the page titles and is drawn bold. The cast holds because the constructor, the one
// place that sets m_renderer, stores a Renderer.
void NavigationFrame::drawCell(ulvo::gui::wx::GridCellRenderInfo& info)
{
    auto& policy = static_cast<Renderer&>(*m_renderer).policy();
    if (info.row != 0)
    {
        policy.draw(info);
        return;
    }
    const wxFont previous = info.dc.GetFont();
    wxFont bold = previous;
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    info.dc.SetFont(bold);
    policy.draw(info);
    info.dc.SetFont(previous);
}

// context is the frame pointer given to addEventFilter, so the filter must be removed before the
// frame is deleted.
int NavigationFrame::filterEvent(void* context, wxEvent& event)
{
    return static_cast<NavigationFrame*>(context)->filter(event);
}

// Events of other windows pass through here too, hence the tests on where a click or a resize
// comes from. The two results have the values of wxEventFilter's Event_Skip, which lets the event
// go on, and Event_Processed, which ends it here.
int NavigationFrame::filter(wxEvent& event)
{
    constexpr int skip = -1;
    constexpr int processed = 1;
    if (m_closing)
        return skip;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_UP)
    {
        // Only the release of Ctrl ends the switch; Shift, Alt and Tab may come up many times
        // while the user steps.
        if (static_cast<wxKeyEvent&>(event).GetKeyCode() != WXK_CONTROL)
            return skip;
        activateSelection();
        return processed;
    }
    if (type == wxEVT_KEY_DOWN)
    {
        const auto& key = static_cast<wxKeyEvent&>(event);
        switch (key.GetKeyCode())
        {
        case WXK_TAB:
            if (key.AltDown())
                switchList();
            else
                step(key.ShiftDown() ? -1 : 1);
            return processed;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            activateSelection();
            return skip;
        case WXK_ESCAPE:
            closeFrame();
            return skip;
        case WXK_LEFT:
            // In the other columns Left is passed on; only from the first page is the tool list
            // the next thing to the left.
            if (!toolListHasFocus() && m_pageGrid->selection().first().isValid() &&
                m_pageGrid->selection().first().column() == 0)
            {
                switchList();
                return processed;
            }
            return skip;
        case WXK_RIGHT:
            if (toolListHasFocus())
            {
                switchList();
                return processed;
            }
            return skip;
        default:
            return skip;
        }
    }
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_RIGHT_DOWN)
    {
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (window)
        {
            // The position is relative to the window clicked, so it is turned into screen
            // coordinates to compare with the frame. The click itself is passed on.
            const wxPoint screen = window->ClientToScreen(static_cast<wxMouseEvent&>(event).GetPosition());
            if (!GetScreenRect().Contains(screen))
                closeFrame();
        }
        return skip;
    }
    if (type == wxEVT_ACTIVATE_APP)
    {
        if (!static_cast<wxActivateEvent&>(event).GetActive())
            closeFrame();
        return skip;
    }
    if (type == wxEVT_SIZING)
    {
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (window && !navigationWindowWithin(window, this))
            closeFrame();
        return skip;
    }
    return skip;
}
