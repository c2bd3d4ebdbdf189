/*
 * Puts a picture on screen during start-up and takes it away again after a minimum time. The
 * constructor blends the picture over a copy of the screen, shows the frame and starts counting;
 * each animation tick then checks the clock. Destroy and onTick share two flags, and whichever of
 * them finds both set runs close, which fades, hides, emits its signal and hands the frame to the
 * toolkit for deletion. The canvas class works apart from the frame: it draws on a bitmap,
 * remembers where, and delivers a copy with those places opaque.
 */
#include "ulvo_gui_wx_splashframe.h"

#include "ulvo_animtimer.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"
#include "ulvo_versioninfo.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace ulvo::gui::wx
{

namespace
{

std::int64_t steadyMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr double kFadeSeconds = 0.2;

} // namespace

wxBitmap composeOver(const wxBitmap& picture, const wxBitmap& background)
{
    wxImage top = picture.ConvertToImage();
    wxImage bottom = background.ConvertToImage();
    // Resizing to the same size would still search the whole picture for a spare mask colour.
    if (bottom.GetSize() != top.GetSize())
        bottom = bottom.Size(top.GetSize(), wxPoint(0, 0));
    // With no alpha channel the picture hides the background entirely, so it is returned as it is.
    if (!top.HasAlpha())
        return picture;
    unsigned char* rgb = top.GetData();
    const unsigned char* under = bottom.GetData();
    const unsigned char* alpha = top.GetAlpha();
    const int count = top.GetWidth() * top.GetHeight();
    // Adding 127 before dividing rounds to the nearest value: a 10 at alpha 100 over black gives
    // (1000 + 127) / 255 = 4, where plain division would give 3.
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + c] = static_cast<unsigned char>(
                (rgb[i * 3 + c] * alpha[i] + under[i * 3 + c] * (255 - alpha[i]) + 127) / 255);
    top.ClearAlpha();
    return wxBitmap(top);
}

SplashFrame::SplashFrame(const wxBitmap& picture, const wxRect& area, Clock clock)
    : wxFrame(nullptr, wxID_ANY, wxTheApp ? wxTheApp->GetAppDisplayName() : wxString(), wxDefaultPosition,
              picture.GetSize(), wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_NONE, "frame"),
      m_clock(clock ? std::move(clock) : Clock(&steadyMicros))
{
    const wxPoint at(area.x + (area.width - picture.GetWidth()) / 2,
                     area.y + (area.height - picture.GetHeight()) / 2);
    SetSize(wxRect(at, picture.GetSize()));
    // Windows cannot be blended without a compositor: the picture goes over what lies behind.
    wxBitmap behind(picture.GetSize(), 24);
    {
        // The inner block ends both DCs, so the bitmap is no longer selected when composeOver
        // reads it. The copy has to come before Show, or it would contain the frame itself.
        wxMemoryDC copy(behind);
        wxScreenDC screen;
        copy.Blit(0, 0, picture.GetWidth(), picture.GetHeight(), &screen, at.x, at.y);
    }
    m_picture = composeOver(picture, behind);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT,
         [this](wxPaintEvent&)
         {
             wxPaintDC dc(this);
             dc.DrawBitmap(m_picture, 0, 0, false);
         });
    Show();
    paint(0.0);
    AnimTimer::instance().tick.connect(this, [this] { onTick(); });
    m_start = m_clock();
}

SplashFrame::~SplashFrame()
{
    AnimTimer::instance().tick.disconnectReceiver(this);
}

void SplashFrame::paint(double factor)
{
    if (CanSetTransparent())
        SetTransparent(static_cast<wxByte>(std::clamp(factor, 0.0, 1.0) * 255));
    Refresh();
    // Update paints at once: fade blocks the event loop, so a mere Refresh would wait until it
    // ends.
    Update();
}

void SplashFrame::fade(bool in)
{
    if (CanSetTransparent())
    {
        const auto start = std::chrono::steady_clock::now();
        for (;;)
        {
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (t >= kFadeSeconds)
                break;
            paint(in ? t / kFadeSeconds : 1.0 - t / kFadeSeconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // The loop stops without painting the end value, so it is set here; where windows cannot be
    // blended, this is the whole fade.
    paint(in ? 1.0 : 0.0);
}

bool SplashFrame::close()
{
    if (m_closing)
        return true;
    // Set before fading, so that a handler of `closed` that calls close again gets an immediate
    // true instead of a second fade.
    m_closing = true;
    fade(false);
    // The toolkit leaves the only shown window on screen until it is deleted, and a dialog
    // opening now would sit under it.
    Hide();
    closed();
    // Naming the base class bypasses the override below, which would lead back into close.
    return wxTopLevelWindow::Destroy();
}

bool SplashFrame::Destroy()
{
    m_destroyRequested = true;
    if (m_minimumElapsed)
        return close();
    return false;
}

void SplashFrame::onTick()
{
    // A reading 1,999,999 microseconds after m_start still waits; 2,000,000 passes.
    if (m_minimumElapsed || static_cast<double>(m_clock() - m_start) / 1000000.0 < kMinimumSeconds)
        return;
    AnimTimer::instance().tick.disconnectReceiver(this);
    m_minimumElapsed = true;
    if (m_destroyRequested)
        close();
}

SplashCanvas::SplashCanvas(const wxBitmap& bitmap) : m_bitmap(bitmap)
{
    m_dc.SelectObject(m_bitmap);
    m_dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_dc.SetTextForeground(*wxWHITE);
}

SplashCanvas::~SplashCanvas()
{
    m_dc.SelectObject(wxNullBitmap);
}

void SplashCanvas::setTextColour(const wxColour& colour)
{
    m_dc.SetTextForeground(colour);
}

void SplashCanvas::drawCentredText(const wxRect& rect, const wxString& text)
{
    const wxSize size = m_dc.GetTextExtent(text);
    const int x = rect.x + (rect.width - size.x) / 2;
    const int y = rect.y + (rect.height - size.y) / 2;
    m_dc.DrawText(text, x, y);
    m_opaque.emplace_back(x, y, size.x, size.y);
}

void SplashCanvas::addOpaqueRect(const wxRect& rect)
{
    m_opaque.push_back(rect);
}

void SplashCanvas::drawVersionText(const wxRect& rect)
{
    FileVersionInfo* reader = VersionInfo::ofModule();
    const std::array<int, 4> version = VersionInfo::fileVersion(reader);
    VersionInfo::release(reader);
    drawCentredText(rect, translate("%1.%2.%3 build %4")
                              .arg(static_cast<unsigned>(version[0]))
                              .arg(static_cast<unsigned>(version[1]))
                              .arg(static_cast<unsigned>(version[2]))
                              .arg(static_cast<unsigned>(version[3])));
}

wxBitmap* SplashCanvas::finish()
{
    m_dc.SelectObject(wxNullBitmap);
    wxImage image = m_bitmap.ConvertToImage();
    if (!image.HasAlpha())
        image.InitAlpha();
    const wxRect bounds(image.GetSize());
    for (const wxRect& rect : m_opaque)
    {
        // The loop writes straight into the alpha buffer, so a rectangle reaching past the picture
        // must be cut first.
        const wxRect inside = rect.Intersect(bounds);
        for (int y = inside.y; y < inside.GetBottom() + 1; ++y)
            std::fill_n(image.GetAlpha() + static_cast<std::ptrdiff_t>(y) * image.GetWidth() + inside.x,
                        inside.width, static_cast<unsigned char>(255));
    }
    // Selected again so that drawing can go on after a picture was taken.
    m_dc.SelectObject(m_bitmap);
    return new wxBitmap(image, 32);
}

} // namespace ulvo::gui::wx
