#include "ulvo_gui_wx_toaster.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_destroylater.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_hyperlink.h"
#include "ulvo_gui_wx_iconsourcesvg.h"

#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/fontenum.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>

#include <algorithm>

namespace ulvo::gui::wx
{

const char* const kCloseCrossPath =
    "M 4.7089844,3.2949219 3.2929688,4.7050781 6.5878906,8 3.2929688,11.291016 4.7089844,12.707031 "
    "8,9.4121094 11.294922,12.707031 12.705078,11.291016 9.4140625,8 12.705078,4.7050781 "
    "11.294922,3.2949219 8,6.5859375 Z";

namespace
{

long stopwatchMillis()
{
    static wxStopWatch clock;
    return clock.Time();
}

int scaled(const wxWindow* window, int length)
{
    return static_cast<int>(ScaleForDpi(window, static_cast<unsigned>(length)));
}

} // namespace

wxPoint toastPosition(const wxRect& r, const wxSize& size, const wxSize& margins, int placement)
{
    const int w = size.x;
    const int h = size.y;
    const int mx = margins.x;
    const int my = margins.y;
    int x;
    if (placement & wxLEFT)
        x = (placement & wxRIGHT) ? mx + ((2 * r.x + r.width - 1) / 2 - w / 2) : mx + r.x;
    else
        x = r.x + r.width - mx - w - 1;
    int y;
    if (placement & wxTOP)
        y = (placement & wxBOTTOM) ? my + ((2 * r.y + r.height - 1) / 2 - h / 2) : my + r.y;
    else
        y = r.y + r.height - h - my - 1;
    return {x, y};
}

int toastOpacityAt(long t, long duration, int target, bool fadingIn)
{
    if (t < duration)
        return static_cast<int>((fadingIn ? t : duration - t) * static_cast<double>(target) / duration);
    return fadingIn ? target : 0;
}

AbstractToaster::AbstractToaster(wxWindow* owner)
    : Panel(new wxFrame(owner, wxID_ANY, "ToasterFrame", wxDefaultPosition, wxDefaultSize,
                        wxBORDER_NONE | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR,
                        "ToasterFrame"),
            0),
      m_frame(static_cast<wxFrame*>(GetParent())), m_clock(&stopwatchMillis), m_timer(this)
{
    m_frame->SetAutoLayout(false);
    restartStopwatch();
    setBackground(SmartColour(wxSYS_COLOUR_WINDOW));
    setForeground(SmartColour(wxSYS_COLOUR_WINDOWTEXT));
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { onTimer(); });
    m_repositionSignal.connect(this, [this] { reposition(); });
    if (owner)
        bindOwner(owner);
}

AbstractToaster::~AbstractToaster()
{
    m_timer.Stop();
}

void AbstractToaster::bindOwner(wxWindow* owner)
{
    wxWeakRef<AbstractToaster> self(this);
    owner->Bind(wxEVT_SIZE,
                [self](wxSizeEvent& event)
                {
                    event.Skip();
                    if (self)
                        self->scheduleReposition();
                });
    auto now = [self](wxEvent& event)
    {
        event.Skip();
        if (self)
            self->reposition();
    };
    owner->Bind(wxEVT_SIZING, now);
    owner->Bind(wxEVT_MOVE, now);
    owner->Bind(wxEVT_ACTIVATE, now);
    owner->Bind(wxEVT_PAINT,
                [self](wxPaintEvent& event)
                {
                    event.Skip();
                    if (!self)
                        return;
                    self->reposition();
                    if (self->targetPosition() != self->frame()->GetPosition())
                        self->scheduleReposition();
                });
}

void AbstractToaster::setPlacement(const wxSize& margins, int flags)
{
    m_margins = margins;
    m_placement = flags;
}

void AbstractToaster::setClock(Clock clock)
{
    m_clock = std::move(clock);
    restartStopwatch();
}

wxPoint AbstractToaster::targetPosition() const
{
    wxRect reference;
    if (wxWindow* owner = m_frame->GetParent())
        reference = wxRect(owner->GetScreenPosition(), owner->GetSize());
    else
        reference = wxDisplay(0u).GetClientArea();
    return toastPosition(reference, GetSize(), m_margins, m_placement);
}

void AbstractToaster::reposition()
{
    m_repositionPending = false;
    const wxPoint target = targetPosition();
    if (target != m_frame->GetPosition())
        m_frame->Move(target);
}

void AbstractToaster::scheduleReposition()
{
    if (m_repositionPending)
        return;
    m_repositionPending = true;
    App::postToGuiThread(m_repositionSignal);
}

void AbstractToaster::applyOpacity(int opacity)
{
    if (opacity == m_opacity)
        return;
    // Without a compositor the toast simply shows at full opacity.
    if (m_frame->CanSetTransparent())
        m_frame->SetTransparent(static_cast<wxByte>(opacity));
    m_opacity = opacity;
}

int AbstractToaster::opacityAt(long t) const
{
    return toastOpacityAt(t, m_animationDuration, m_targetOpacity, m_fadingIn);
}

void AbstractToaster::startTimer()
{
    m_timer.Start(kTimerPeriod, wxTIMER_CONTINUOUS);
}

void AbstractToaster::showAnimated(int duration, int mode)
{
    Show();
    m_frame->SetSize(GetSize());
    reposition();
    if (duration != 0 && mode != 0)
    {
        m_animating = true;
        m_fadingIn = true;
        m_animationDuration = duration;
        m_animationMode = mode;
        applyOpacity(mode == 1 ? 0 : m_targetOpacity);
        m_frame->ShowWithoutActivating();
        restartStopwatch();
        startTimer();
        return;
    }
    m_animating = false;
    applyOpacity(m_targetOpacity);
    m_frame->ShowWithoutActivating();
}

void AbstractToaster::hideAnimated(int duration, int mode)
{
    if (duration != 0 && mode != 0)
    {
        m_animating = true;
        m_fadingIn = false;
        m_animationDuration = duration;
        m_animationMode = mode;
        restartStopwatch();
        startTimer();
        return;
    }
    m_animating = false;
    hideNow();
}

void AbstractToaster::hideNow()
{
    m_timer.Stop();
    Hide();
    m_frame->Hide();
    if (m_destroyWhenHidden)
        DestroyLater(m_frame);
}

void AbstractToaster::onTimer()
{
    if (m_animating)
    {
        const long t = elapsed();
        if (m_animationMode == 1)
            applyOpacity(opacityAt(t));
        if (t >= m_animationDuration)
        {
            m_timer.Stop();
            m_animating = false;
            restartStopwatch();
            if (!m_fadingIn)
            {
                hideNow();
                return;
            }
        }
    }
    if (m_autoHideDelay == 0)
        return;
    if (m_timer.IsRunning())
    {
        if (!m_animating && elapsed() > m_autoHideDelay)
            hideAnimated(300, 1);
    }
    else
        startTimer();
}

wxFont createTitleFont(const wxFont& fallback)
{
    const wxString face = wxFontEnumerator::IsValidFacename("Segoe UI") ? wxString("Segoe UI") : wxString();
    wxFont font(wxFontInfo(12).Family(wxFONTFAMILY_SWISS).FaceName(face).Light());
    if (font.IsOk())
        return font;
    font = fallback;
    font.SetPointSize(font.GetPointSize() + 1);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    return font;
}

SimpleToaster::SimpleToaster(wxWindow* owner) : AbstractToaster(owner)
{
    createCloseButton();
    m_closeButton->clicked.connect(this, [this] { onCloseClicked(); });
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_titleFont = createTitleFont(GetFont());
    m_messageFont = GetFont();
    m_titleColour = SystemColour(wxSYS_COLOUR_HIGHLIGHT);
    m_messageColour = SystemColour(wxSYS_COLOUR_WINDOWTEXT);
    m_backgroundTop = SystemColour(wxSYS_COLOUR_WINDOW);
    m_backgroundBottom = SystemColour(wxSYS_COLOUR_WINDOW);
    m_borderColour = SystemColour(wxSYS_COLOUR_BTNSHADOW);
    setPaintHandler([this](wxDC& dc) { paintToast(dc); });
}

SimpleToaster::~SimpleToaster() = default;

void SimpleToaster::createCloseButton()
{
    const Icon cross = IconFromSvgPath(kCloseCrossPath, SystemColour(wxSYS_COLOUR_BTNTEXT));
    m_closeButton = new Button(this, cross, String(), wxBORDER_NONE);
    m_closeButton->setNormalBackgroundColour(SmartColour(wxSYS_COLOUR_BTNFACE));
    m_closeButton->setHotBackgroundColour(SmartColour(wxColour(255, 0, 0)));
    m_closeButton->MakeOwnerDrawn();
    const wxSize size = ScaleSizeForDpi(this, wxSize(32, 20));
    m_closeButton->SetMinSize(size);
    m_closeButton->SetSize(size);
}

void SimpleToaster::setText(const String& title, const String& message)
{
    m_title = title;
    m_message = message;
    Refresh();
}

void SimpleToaster::setIcon(const Icon& icon)
{
    m_icon = icon;
    Refresh();
}

void SimpleToaster::setLink(const String& label)
{
    if (m_link)
    {
        m_link->SetLabel(label);
        return;
    }
    fitContent();
    m_link = new Hyperlink(this, label, String());
    m_link->Bind(wxEVT_ERASE_BACKGROUND, &SimpleToaster::paintBehindLink, this);
    placeLink();
    SignalProxy<> chained(linkClicked);
    m_link->clicked.connect(this, [chained] { chained(); });
}

int SimpleToaster::iconWidth() const
{
    return m_icon.isEmpty() ? 0 : m_icon.getBitmap(const_cast<SimpleToaster*>(this)).GetWidth();
}

void SimpleToaster::fitContent()
{
    const int gap = scaled(this, 5);
    wxScreenDC dc;
    wxCoord mw = 0;
    wxCoord mh = 0;
    dc.SetFont(m_messageFont);
    if (!m_message.empty())
        dc.GetMultiLineTextExtent(m_message, &mw, &mh);
    int width = mw;
    int height = mh;
    const wxSize button = m_closeButton->GetSize();
    if (!m_title.empty())
    {
        dc.SetFont(m_titleFont);
        const wxSize title = dc.GetTextExtent(m_title);
        width = std::max(mw, gap + title.x + button.x);
        height = std::max(button.y, title.y) + mh + gap;
    }
    if (!m_icon.isEmpty())
    {
        const wxBitmap bitmap = m_icon.getBitmap(this);
        width += bitmap.GetWidth() + gap;
        height = std::max(height, bitmap.GetHeight());
    }
    int toastHeight = height + 2 * gap;
    if (m_link)
        toastHeight += gap + m_link->GetSize().y;
    const int toastWidth = width + 2 * gap;
    SetSize(toastWidth, toastHeight);
    m_closeButton->Move(toastWidth - button.x - 1, 1);
    if (m_link)
        placeLink();
}

void SimpleToaster::placeLink()
{
    const int gap = scaled(this, 5);
    const int width = GetClientSize().x - 3 * gap - iconWidth();
    const wxSize size(width, m_link->GetSize().y);
    m_link->SetMinSize(size);
    m_link->SetSize(size);
    m_link->Move(2 * gap + iconWidth(), GetClientSize().y - m_link->GetSize().y - gap);
}

void SimpleToaster::useToastOpacity()
{
    m_targetOpacity = 239;
    if (!animating() && frame()->IsShown())
        applyOpacity(239);
}

void SimpleToaster::startAutoHide()
{
    m_autoHideDelay = 5000;
    restartStopwatch();
    if (!timerRunning())
        startTimer();
}

void SimpleToaster::onCloseClicked()
{
    if (IsShown())
        hideAnimated(300, m_animationMode);
    else
        hideAnimated(0, 1);
}

void SimpleToaster::paintToast(wxDC& dc)
{
    const int gap = scaled(this, 5);
    const wxRect r(GetClientSize());
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (m_backgroundBottom == m_backgroundTop)
        dc.SetBrush(wxBrush(m_backgroundTop));
    else
        dc.GradientFillLinear(r, m_backgroundTop, m_backgroundBottom, wxSOUTH);
    dc.SetPen(wxPen(m_borderColour, 1));
    dc.DrawRectangle(r);
    int x = gap;
    int y = gap;
    if (!m_icon.isEmpty())
    {
        const wxBitmap bitmap = m_icon.getBitmap(this);
        dc.DrawBitmap(bitmap, x, y, false);
        x += bitmap.GetWidth() + gap;
    }
    if (!m_title.empty())
    {
        dc.SetTextForeground(m_titleColour);
        dc.SetFont(m_titleFont);
        dc.DrawText(m_title, x, y);
        y += std::max(m_closeButton->GetSize().y, dc.GetTextExtent(m_title).y) + gap;
    }
    if (!m_message.empty())
    {
        dc.SetTextForeground(m_messageColour);
        dc.SetFont(m_messageFont);
        dc.DrawLabel(m_message, wxRect(x, y, r.width, r.height), wxALIGN_LEFT | wxALIGN_TOP);
    }
}

void SimpleToaster::paintBehindLink(wxEraseEvent& event)
{
    wxDC* dc = event.GetDC();
    std::unique_ptr<wxClientDC> own;
    if (!dc)
    {
        own = std::make_unique<wxClientDC>(m_link);
        dc = own.get();
    }
    const wxPoint origin = dc->GetDeviceOrigin();
    const wxPoint at = m_link->GetPosition();
    dc->SetDeviceOrigin(origin.x - at.x, origin.y - at.y);
    paintToast(*dc);
    dc->SetDeviceOrigin(origin.x, origin.y);
}

} // namespace ulvo::gui::wx
