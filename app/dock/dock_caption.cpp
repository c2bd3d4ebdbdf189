/*
 * Paints a pane's title bar and routes the mouse to its buttons or into a drag. paintCaption both
 * draws and places the buttons, so buttonAt finds none until a paint has followed the last
 * rebuild. m_hotButton ties the mouse handlers together: it is the button under the mouse or being
 * pressed, and it has to be dropped before its button can go away. Focus changes reach
 * updateActive, which picks between two colour pairs shared by all captions.
 */
#include "dock_caption.h"

#include "dock_component.h"
#include "dock_drag.h"
#include "dock_maindockpanel.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_textfit.h"
#include "ulvo_gui_wx_bufferedpaintdc.h"
#include "ulvo_gui_wx_dpi.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace
{

const wxString& printableCharacters()
{
    static const wxString text = []
    {
        wxString characters;
        // Covers the 94 characters from 33 to 126, so the measured height does not depend on the
        // letters of the current title.
        for (wxChar c = 33; c <= 126; ++c)
            characters += c;
        return characters;
    }();
    return text;
}

wxBitmap& sharedCaptionBuffer()
{
    // One buffer serves all captions, which relies on them painting one after another on the GUI
    // thread.
    static wxBitmap buffer;
    return buffer;
}

wxColour wxColourOf(const ulvo::gui::wx::SmartColour& colour)
{
    return ulvo::gui::wx::toWxColour(colour.colour());
}

// Without the preference the caption falls back to the system's caption colours, so that it
// never paints black on black.
void bindColour(ulvo::gui::wx::SmartColour& colour, const wchar_t* reference, wxSystemColour fallback)
{
    if (!ulvo::gui::wx::SmartColour::parse(reference, colour))
        colour.setColour(wxSystemSettings::GetColour(fallback));
}

} // namespace

ulvo::gui::wx::SmartColour& DockCaption::textColour()
{
    static ulvo::gui::wx::SmartColour colour;
    return colour;
}

ulvo::gui::wx::SmartColour& DockCaption::inactiveTextColour()
{
    static ulvo::gui::wx::SmartColour colour;
    return colour;
}

ulvo::gui::wx::SmartColour& DockCaption::backgroundColour()
{
    static ulvo::gui::wx::SmartColour colour;
    return colour;
}

ulvo::gui::wx::SmartColour& DockCaption::inactiveBackgroundColour()
{
    static ulvo::gui::wx::SmartColour colour;
    return colour;
}

void DockCaption::bindColoursToPreferences()
{
    static bool bound = false;
    // The colours are static, so the first caption binds them for all later ones.
    if (bound)
        return;
    bound = true;
    bindColour(textColour(), L"Preferences/FrameCaptionText", wxSYS_COLOUR_CAPTIONTEXT);
    bindColour(inactiveTextColour(), L"Preferences/FrameCaptionTextInactive",
               wxSYS_COLOUR_INACTIVECAPTIONTEXT);
    bindColour(backgroundColour(), L"Preferences/FrameCaptionBackground", wxSYS_COLOUR_ACTIVECAPTION);
    bindColour(inactiveBackgroundColour(), L"Preferences/FrameCaptionBackgroundInactive",
               wxSYS_COLOUR_INACTIVECAPTION);
}

DockCaption::DockCaption(wxWindow* parent, const ulvo::String& title, DockComponent* dockedWindow)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE, "panel"),
      m_title(title), m_dockedWindow(dockedWindow)
{
    bindColoursToPreferences();
    updateHeight();
    if (ulvo::gui::wx::App* app = ulvo::gui::wx::App::current())
        app->focusChanged.connect(this,
                                  [this](wxWindow*, wxWindow* gained)
                                  {
                                      // When no window gains the focus, the caption keeps its
                                      // current state.
                                      if (GetParent() && gained)
                                          updateActive(gained);
                                  });
    updateActive(wxWindow::FindFocus());
    Bind(wxEVT_ERASE_BACKGROUND, &DockCaption::onEraseBackground, this);
    Bind(wxEVT_PAINT, &DockCaption::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &DockCaption::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &DockCaption::onLeftUp, this);
    Bind(wxEVT_MOTION, &DockCaption::onMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &DockCaption::onLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &DockCaption::onCaptureLost, this);
}

DockCaption::~DockCaption()
{
    if (ulvo::gui::wx::App* app = ulvo::gui::wx::App::current())
        app->focusChanged.disconnectReceiver(this);
    // wxWidgets requires a window to give up the mouse capture before it is destroyed.
    if (m_hotButton && HasCapture())
        ReleaseMouse();
}

DockButton* DockCaption::addButton(const ulvo::gui::wx::Icon& icon, DockButton::ClickAction action,
                                   const ulvo::String& toolTip)
{
    DockButtonRef button(new DockButton(icon, std::move(action)));
    button->setToolTip(toolTip);
    // The list holds the reference; the plain pointer returned is valid as long as the caption
    // keeps the button.
    m_ownButtons.push_back(button);
    connectButton(button.get());
    rebuildButtons();
    return button.get();
}

DockButton* DockCaption::addToggleButton(const ulvo::gui::wx::Icon& icon,
                                         const ulvo::gui::wx::Icon& toggledIcon,
                                         DockButton::ToggleAction action, const ulvo::String& toolTip)
{
    DockButtonRef button(new DockButton(icon, toggledIcon, std::move(action)));
    button->setToolTip(toolTip);
    m_ownButtons.push_back(button);
    connectButton(button.get());
    rebuildButtons();
    return button.get();
}

void DockCaption::setButtons(const DockButtonList& buttons)
{
    for (const DockButtonRef& button : m_extraButtons)
        button->changed().disconnectReceiver(this);
    // The hot button may be one of those being replaced, so it is dropped while the old list still
    // keeps it alive. rebuildButtons then refills m_visibleButtons, which would otherwise point to
    // the old buttons.
    if (m_hotButton)
        clearHot();
    m_extraButtons = buttons;
    for (const DockButtonRef& button : m_extraButtons)
        connectButton(button.get());
    rebuildButtons();
}

void DockCaption::connectButton(DockButton* button)
{
    button->changed().connect(this, [this] { Refresh(); });
}

void DockCaption::rebuildButtons()
{
    m_visibleButtons.clear();
    // Newly listed buttons have no valid place until the next paint. Own buttons come first in the
    // list, and as painting runs from the right, they end up outermost.
    m_buttonsPlaced = false;
    for (const DockButtonList* list : {&m_ownButtons, &m_extraButtons})
        for (const DockButtonRef& button : *list)
            if (button->shown())
                m_visibleButtons.push_back(button.get());
    Refresh();
}

void DockCaption::setIcon(const ulvo::gui::wx::Icon& icon)
{
    m_icon = icon;
    Refresh();
}

void DockCaption::setTitle(const ulvo::String& title)
{
    m_title = title;
    Refresh();
}

void DockCaption::updateActive(wxWindow* window)
{
    wxWindow* parent = GetParent();
    bool active = false;
    if (parent && window == parent)
        active = true;
    else if (parent)
        for (wxWindow* w = window; w && !active; w = w->GetParent())
            active = w == parent;
    setActive(active);
}

void DockCaption::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    Refresh();
    // Paints at once instead of waiting for the next paint event.
    Update();
}

void DockCaption::updateHeight()
{
    const int h1 = static_cast<int>(16 * ulvo::gui::wx::DcScalePercent(wxClientDC(this)) / 100);
    const int h2 = GetTextExtent(printableCharacters()).y + 4;
    // The height is the larger of 16 scaled pixels and the text height plus 4. At 150 percent with
    // text 19 high that is max(24, 23) = 24. Setting it as both minimum and maximum pins it, while
    // the widths keep their values.
    const int height = std::max(h1, h2);
    SetMinSize(wxSize(GetMinSize().x, height));
    SetMaxSize(wxSize(GetMaxSize().x, height));
}

void DockCaption::fitWidthToTitle()
{
    // Only ever widens the minimum: a shorter title later does not reduce it.
    const int width = std::max(GetMinSize().x, GetTextExtent(m_title).x + 4);
    SetMinSize(wxSize(width, GetMinSize().y));
}

bool DockCaption::SetFont(const wxFont& font)
{
    if (!wxWindow::SetFont(font))
        return false;
    // The height follows from the font, so it is worked out again before the surrounding sizer
    // lays out.
    updateHeight();
    if (wxSizer* sizer = GetContainingSizer())
        sizer->Layout();
    return true;
}

void DockCaption::paintCaption(wxDC& dc)
{
    const wxColour text = wxColourOf(m_active ? textColour() : inactiveTextColour());
    const wxColour background = wxColourOf(m_active ? backgroundColour() : inactiveBackgroundColour());
    // Hidden buttons are coloured too. Repeating this on every paint is cheap, because an icon
    // slot ignores a colour it already has.
    for (const DockButtonList* list : {&m_extraButtons, &m_ownButtons})
        for (const DockButtonRef& button : *list)
            button->setColour(text);

    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(wxRect(client));
    dc.SetFont(GetFont());
    dc.SetTextForeground(text);

    const unsigned percent = ulvo::gui::wx::DcScalePercent(dc);
    int right = client.x - 1;
    const int gap = static_cast<int>(percent / 50);
    const wxSize buttonSize = ulvo::gui::wx::ScaleSizeForDc(dc, wxSize(16, 16));
    const int buttonY = (client.y - buttonSize.y) / 2;
    for (DockButton* button : m_visibleButtons)
    {
        // Buttons are placed from the right edge inwards. In a caption 200 wide at 100 percent,
        // right starts at 199 and the gap is 2, so the first button sits at x 181 and the second
        // at 163. The title may then use the space up to 163.
        right -= gap + buttonSize.x;
        button->setRect(wxRect(wxPoint(right, buttonY), buttonSize));
        button->paint(dc, this, background);
    }
    m_buttonsPlaced = true;

    const wxSize extent = dc.GetTextExtent(m_title);
    const int textY = (client.y - extent.y) / 2;
    int textX = 2;
    if (!m_icon.isEmpty())
    {
        const wxBitmap bitmap = m_icon.getBitmap(this);
        if (bitmap.IsOk())
        {
            dc.DrawBitmap(bitmap, 2, (client.y - bitmap.GetHeight()) / 2, false);
            // A 16 pixel icon moves the title to x 20; without a usable icon it starts at 2.
            textX = bitmap.GetWidth() + 4;
        }
    }
    // With many buttons or a narrow caption nothing may be left, and the title is then omitted.
    // Otherwise it is shortened to the room, and the clip keeps it off the buttons.
    if (right - textX > 0)
    {
        wxDCClipper clip(dc, wxRect(textX, textY, right - textX, extent.y));
        dc.DrawText(ulvo::gui::wx::shortenToWidth(m_title, right - textX, dc), textX, textY);
    }
}

DockButton* DockCaption::buttonAt(const wxPoint& point) const
{
    // Before that every button still sits at the title's corner.
    if (!m_buttonsPlaced)
        return nullptr;
    for (DockButton* button : m_visibleButtons)
        if (button->rect().Contains(point))
            return button;
    return nullptr;
}

void DockCaption::clearHot()
{
    // Callers must have checked that m_hotButton is set.
    m_hotButton->setHot(false);
    m_hotButton->setPressed(false);
    m_hotButton = nullptr;
    Refresh();
}

void DockCaption::onEraseBackground(wxEraseEvent& event)
{
    if (wxDC* dc = event.GetDC())
        paintCaption(*dc);
    else
    {
        wxClientDC client(this);
        paintCaption(client);
    }
    // Only the first erase paints the caption. From here on the background style stops erase
    // events, and onPaint switches from drawing directly to the shared buffer.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void DockCaption::onPaint(wxPaintEvent&)
{
    if (GetBackgroundStyle() == wxBG_STYLE_PAINT)
    {
        ulvo::gui::wx::BufferedPaintDC dc(sharedCaptionBuffer(), this);
        paintCaption(dc);
    }
    else
    {
        wxPaintDC dc(this);
        paintCaption(dc);
    }
}

void DockCaption::onLeftDown(wxMouseEvent& event)
{
    DockComponent* pane = m_dockedWindow.get();
    if (pane)
    {
        // A click with Ctrl only selects the pane: it neither focuses it, presses a button nor
        // starts a drag.
        if (event.ControlDown())
        {
            pane->setSelected(true);
            if (auto* main = dynamic_cast<MainDockPanel*>(pane->mainDockPanel()))
                main->selectionChanged();
            return;
        }
        pane->focus();
    }
    if (DockButton* button = buttonAt(event.GetPosition()))
    {
        button->press();
        // With the mouse captured, the release reaches the caption even when it happens outside.
        if (!HasCapture())
            CaptureMouse();
        if (m_hotButton && m_hotButton != button)
        {
            m_hotButton->setHot(false);
            m_hotButton->setPressed(false);
        }
        m_hotButton = button;
        Refresh();
        return;
    }
    // The guarded pointer is read again after focus(). If the pane is gone, or is not draggable,
    // the cast gives null and no drag starts.
    if (auto* draggable = dynamic_cast<IDraggable*>(m_dockedWindow.get()))
        draggable->startDrag(event.GetButton(), ClientToScreen(event.GetPosition()));
}

void DockCaption::onLeftUp(wxMouseEvent& event)
{
    if (!m_hotButton)
        return;
    // Repaint and capture release come before the action, since afterwards there may be no caption
    // left to do them on.
    Refresh();
    if (HasCapture())
        ReleaseMouse();
    // The action may close the pane and destroy this caption.
    const ulvo::GuardedPtr<DockCaption> alive(this);
    // Holds the button through its own action, which may replace the caption's buttons.
    const DockButtonRef button(m_hotButton);
    button->release(event);
    if (!alive)
        return;
    // Tested again because the action may have called setButtons, which already clears the hot
    // button.
    if (m_hotButton)
        clearHot();
}

void DockCaption::onMotion(wxMouseEvent& event)
{
    DockButton* under = buttonAt(event.GetPosition());
    // Setting the same tip again would restart the toolkit's tip timer on every motion.
    const wxString tip = under ? wxString(under->toolTip()) : wxString();
    if (tip != GetToolTipText())
        SetToolTip(tip);
    if (m_hotButton)
    {
        if (m_hotButton != under)
        {
            // Sliding off a button cancels its press, so coming back and letting go there does not
            // run the action.
            m_hotButton->setHot(false);
            m_hotButton->setPressed(false);
        }
        m_hotButton = under;
        if (under)
            under->setHot(under->rect().Contains(event.GetPosition()));
        else if (HasCapture())
            ReleaseMouse();
        Refresh();
    }
    else if (under)
    {
        m_hotButton = under;
        under->setHot(under->rect().Contains(event.GetPosition()));
        Refresh();
    }
}

void DockCaption::onLeave(wxMouseEvent&)
{
    if (m_hotButton)
        clearHot();
}

void DockCaption::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window has taken the mouse, so no release will arrive; the press is dropped without
    // running the action.
    if (m_hotButton)
        clearHot();
}
