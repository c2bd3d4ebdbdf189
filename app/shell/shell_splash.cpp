#include "shell_splash.h"

#include "shell_identity.h"

#include "settings_usersettings.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_splashframe.h"

#include <wx/display.h>
#include <wx/fontenum.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace ryn
{

namespace
{

wxFont splashFont(int points, const wxString& face, wxFontWeight fallbackWeight)
{
    if (wxFontEnumerator::IsValidFacename(face))
        return wxFont(wxFontInfo(points).FaceName(face));
    return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS).Weight(fallbackWeight));
}

wxBitmap splashLogo(double scale)
{
    const int percent = int(scale * 100);
    ulvo::gui::wx::Icon logo = ulvo::gui::wx::ThemedPngIcon(L"ulvo_logo_150.png");
    if (logo.isEmpty())
        return ulvo::gui::wx::PngBitmap(L"ulvo_logo_150_png");
    return logo.source()->bitmap(percent);
}

// The display "display_index" of the key/value store names among two or more.
unsigned storedDisplayIndex()
{
    const unsigned count = wxDisplay::GetCount();
    if (count < 2)
        return 0;
    const int stored = UserSettings::instance().valueForKey(L"display_index", ulvo::Variant(0)).toInt();
    return stored >= 0 && unsigned(stored) < count ? unsigned(stored) : 0;
}

} // namespace

unsigned splashDisplayIndex()
{
    const unsigned count = wxDisplay::GetCount();
    const int index = UserSettings::instance().displayIndex;
    if (count < 2 || index < 0)
        return 0;
    return unsigned(index) < count ? unsigned(index) : 0;
}

double splashScaleFactor()
{
    return wxDisplay(storedDisplayIndex()).GetScaleFactor();
}

wxBitmap drawSplashBitmap(double scale)
{
    const wxBitmap logo = splashLogo(scale);
    const wxString title(kAbbreviation);
    const wxString subtitle(kDisplayName);
    const wxFont titleFont = splashFont(20, "Segoe UI Light", wxFONTWEIGHT_LIGHT);
    const wxFont versionFont = splashFont(9, "Segoe UI SemiLight", wxFONTWEIGHT_NORMAL);
    const wxFont subtitleFont = splashFont(11, "Segoe UI SemiLight", wxFONTWEIGHT_NORMAL);

    int width = 0;
    {
        wxBitmap probe(1, 1);
        wxMemoryDC dc(probe);
        dc.SetFont(titleFont);
        width = dc.GetTextExtent(title + "888888").x;
    }
    if (logo.IsOk())
        width = std::max(width, int(logo.GetWidth() * 1.1));
    width = std::max(width, int(ulvo::gui::wx::ScaleForDpi(nullptr, 320)));
    const int height = int(width * 1.414);
    const int quarter = height / 4;

    wxBitmap bitmap(width, height, 32);
    bitmap.UseAlpha();
    std::unique_ptr<wxBitmap> finished;
    {
        ulvo::gui::wx::SplashBitmapBuilder builder(bitmap);
        wxMemoryDC& dc = builder.dc();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(kSplashGround[0], kSplashGround[1], kSplashGround[2])));
        dc.DrawRectangle(0, 0, width, height);
        builder.setTextColour(*wxWHITE);
        dc.SetFont(titleFont);
        const wxSize titleSize = dc.GetTextExtent(title);
        dc.DrawText(title, (width - titleSize.x) / 2, quarter);
        dc.SetFont(subtitleFont);
        const wxSize subtitleSize = dc.GetTextExtent(subtitle);
        dc.DrawText(subtitle, (width - subtitleSize.x) / 2,
                    quarter + titleSize.y - 1 + int(1.618 * subtitleSize.y));
        if (logo.IsOk())
            dc.DrawBitmap(logo, (width - logo.GetWidth()) / 2, (quarter - logo.GetHeight()) / 2, true);
        dc.SetFont(versionFont);
        const int versionHeight = dc.GetTextExtent("8").y;
        builder.drawVersionText(wxRect(0, height - 2 * versionHeight, width, versionHeight));
        builder.addOpaqueRect(wxRect(0, 0, width, height));
        finished.reset(builder.finish());
    }
    return *finished;
}

ulvo::gui::wx::SplashFrame* createSplash()
{
    const wxBitmap picture = drawSplashBitmap(splashScaleFactor());
    return new ulvo::gui::wx::SplashFrame(picture, wxDisplay(splashDisplayIndex()).GetClientArea());
}

SplashModalCloser::SplashModalCloser(std::function<void()> closeSplash)
    : m_closeSplash(std::move(closeSplash))
{
    Register();
}

SplashModalCloser::~SplashModalCloser()
{
    Unregister();
}

int SplashModalCloser::Enter(wxDialog*)
{
    m_closeSplash();
    return wxID_NONE;
}

void SplashModalCloser::Exit(wxDialog*) {}

} // namespace ryn
