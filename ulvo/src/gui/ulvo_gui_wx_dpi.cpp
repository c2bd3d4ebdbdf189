/*
 * Scales layout lengths and bitmaps by a percentage taken from the current resolution source, and
 * measures text for layouts. The functions reach that source through one static pointer, which
 * ScopedDpiSource swaps and later restores. Each swap also drops the cached standard spacing,
 * while the cached default text height stays.
 */
#include "ulvo_gui_wx_dpi.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <cmath>
#include <mutex>

namespace ulvo::gui::wx
{
namespace
{

constexpr unsigned kDesignDpi = 96;

// GTK lays out in logical pixels: layouts keep their design size and bitmaps follow the
// display's content scale.
class ToolkitDpiSource final : public DpiSource
{
public:
    unsigned windowDpi(const wxWindow*) const override { return kDesignDpi; }
    unsigned dcDpi(const wxDC&) const override { return kDesignDpi; }
    unsigned bitmapPercent(const wxWindow* window) const override
    {
        const double scale = window ? window->GetContentScaleFactor() : wxDisplay().GetScaleFactor();
        // Rounded because a scale such as 1.15 times 100 comes out just below 115 in floating
        // point and would truncate to 114.
        return static_cast<unsigned>(std::lround(100.0 * scale));
    }
};

// Returns a reference to the pointer itself, so that ScopedDpiSource can assign through it. The
// toolkit's source is in place from the first call.
const DpiSource*& currentDpiSource()
{
    static const ToolkitDpiSource toolkit;
    static const DpiSource* current = &toolkit;
    return current;
}

struct StandardSpacingCache
{
    std::mutex mutex;
    // -1 means not measured yet; a scaled spacing is not negative.
    int value = -1;
};

StandardSpacingCache& standardSpacingCache()
{
    static StandardSpacingCache cache;
    return cache;
}

void forgetStandardSpacing()
{
    StandardSpacingCache& cache = standardSpacingCache();
    std::lock_guard lock(cache.mutex);
    cache.value = -1;
}

unsigned percentOfDpi(unsigned dpi)
{
    // Multiplying first keeps the fraction: 120 DPI gives 12000 / 96 = 125, where dividing first
    // would give 100.
    return dpi * 100 / kDesignDpi;
}

unsigned scaleByPercent(unsigned length, unsigned percent)
{
    // Truncates: 5 at 125 percent is 625 / 100 = 6.
    return length * percent / 100;
}

wxSize scaleSizeByPercent(const wxSize& size, unsigned percent)
{
    // A negative value such as wxDefaultCoord would turn into a huge number in the unsigned
    // conversion, so it bypasses the scaling.
    const auto component = [percent](int value)
    { return value < 0 ? value : static_cast<int>(scaleByPercent(static_cast<unsigned>(value), percent)); };
    return {component(size.x), component(size.y)};
}

unsigned windowPercent(const wxWindow* window)
{
    return percentOfDpi(GetWindowDpi(window));
}

} // namespace

unsigned FixedDpiSource::bitmapPercent(const wxWindow*) const
{
    return percentOfDpi(m_dpi);
}

// The old source is read before the body replaces it. Nested scopes must end in reverse order,
// since each puts back the source it found.
ScopedDpiSource::ScopedDpiSource(const DpiSource& source) : m_previous(currentDpiSource())
{
    currentDpiSource() = &source;
    forgetStandardSpacing();
}

ScopedDpiSource::~ScopedDpiSource()
{
    currentDpiSource() = m_previous;
    forgetStandardSpacing();
}

MeasuringDC::MeasuringDC(const wxFont& font)
{
    SetFont(font);
}

unsigned GetScreenDpi()
{
    return currentDpiSource()->windowDpi(nullptr);
}

unsigned GetWindowDpi(const wxWindow* window)
{
    return window ? currentDpiSource()->windowDpi(window) : GetScreenDpi();
}

unsigned DcScalePercent(const wxDC& dc)
{
    return percentOfDpi(currentDpiSource()->dcDpi(dc));
}

unsigned ScaleForDpi(const wxWindow* window, unsigned length)
{
    return scaleByPercent(length, windowPercent(window));
}

wxSize ScaleSizeForDpi(const wxWindow* window, const wxSize& size)
{
    return scaleSizeByPercent(size, windowPercent(window));
}

wxSize ScaleSizeForDc(const wxDC& dc, const wxSize& size)
{
    return scaleSizeByPercent(size, DcScalePercent(dc));
}

double ScaleValueForDpi(const wxWindow* window, double value)
{
    // Keeps the fraction that ScaleForDpi cuts off: 5 at 125 percent gives 6.25 here and 6 there.
    return windowPercent(window) * value / 100.0;
}

double UnscaleForDpi(const wxWindow* window, double value)
{
    return UnscaleByPercent(value, windowPercent(window));
}

double UnscaleByPercent(double value, unsigned percent)
{
    return value * 100.0 / (percent == 0 ? 100 : percent);
}

unsigned BitmapScalePercent(const wxWindow* window)
{
    if (!window && wxTheApp)
        window = wxTheApp->GetTopWindow();
    return currentDpiSource()->bitmapPercent(window);
}

int StandardSpacing()
{
    StandardSpacingCache& cache = standardSpacingCache();
    // Held while measuring too, and the mutex is not recursive, so a source's windowDpi must not
    // call StandardSpacing.
    std::lock_guard lock(cache.mutex);
    if (cache.value < 0)
    {
        const wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        // Under a source of 120 DPI this is 5 at 125 percent, kept as 6. Without a top window the
        // screen's resolution counts.
        cache.value = static_cast<int>(ScaleForDpi(top, 5));
    }
    return cache.value;
}

int DefaultTextHeight()
{
    // The first call creates a screen context, so the toolkit must be running by then.
    static int height = -1;
    if (height < 0)
        height = TextHeightOnDc(MakeMeasuringDC());
    return height;
}

int TextHeightOnDc(const wxDC& dc)
{
    return dc.GetTextExtent(wxS("Tp")).GetHeight();
}

MeasuringDC MakeMeasuringDC()
{
    // The context is built directly in the caller's object. Toolkit contexts cannot be copied, so
    // returning a named local would not compile.
    return MeasuringDC(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
}

MeasuringDC MakeMeasuringDC(const wxFont& font)
{
    return MeasuringDC(font);
}

int TextWidth(const wxDC& dc, const wxString& text)
{
    return dc.GetTextExtent(text).GetWidth();
}

int TextWidthWithMargin(const wxDC& dc, const wxString& text)
{
    // The margin is 8 units of the context and is not scaled by resolution.
    return TextWidth(dc, text) + 8;
}

int PaddedTextWidth(const wxDC& dc, const wxString& text)
{
    return TextWidth(dc, text + wxS("XXXX")) + 8;
}

int TabStripHeight(const wxWindow* window)
{
    const int minimum = static_cast<int>(ScaleForDpi(window, 20));
    // The text with 4 above and below wins once it exceeds the minimum: at 96 DPI a text height of
    // 17 gives 25, while 10 gives 18 and is raised to 20.
    return std::max(minimum, DefaultTextHeight() + 2 * static_cast<int>(ScaleForDpi(window, 4)));
}

} // namespace ulvo::gui::wx
