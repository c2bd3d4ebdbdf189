#pragma once
// Windows are laid out in design pixels of a 96-DPI screen and converted to device pixels here,
// with the few text measurements layouts share. GTK already lays out in logical pixels, so the
// toolkit's layout resolution is 96 everywhere and only bitmaps follow the display's content
// scale. Tests install a resolution of their own. GUI thread only.
#include <wx/dcscreen.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;
class wxFont;
class wxWindow;

namespace ulvo::gui::wx
{

// Where resolutions come from.
class DpiSource
{
public:
    virtual ~DpiSource() = default;
    // Vertical layout resolution; a null window stands for the screen.
    virtual unsigned windowDpi(const wxWindow* window) const = 0;
    virtual unsigned dcDpi(const wxDC& dc) const = 0;
    // Device pixels per 100 layout pixels for bitmaps; a null window stands for the screen.
    virtual unsigned bitmapPercent(const wxWindow* window) const = 0;
};

// One resolution for layouts and bitmaps alike, as a Windows display of that DPI would give.
class FixedDpiSource final : public DpiSource
{
public:
    explicit FixedDpiSource(unsigned dpi) : m_dpi(dpi) {}

    // Stands for the window moving to a display of another resolution.
    void setDpi(unsigned dpi) { m_dpi = dpi; }

    unsigned windowDpi(const wxWindow*) const override { return m_dpi; }
    unsigned dcDpi(const wxDC&) const override { return m_dpi; }
    unsigned bitmapPercent(const wxWindow*) const override;

private:
    unsigned m_dpi;
};

// Installs a source for its lifetime, then puts the previous one back. The standard spacing is
// measured again under each source, since it stands for one display.
class ScopedDpiSource
{
public:
    explicit ScopedDpiSource(const DpiSource& source);
    // The source must outlive the scope.
    explicit ScopedDpiSource(const DpiSource&& source) = delete;
    ~ScopedDpiSource();
    ScopedDpiSource(const ScopedDpiSource&) = delete;
    ScopedDpiSource& operator=(const ScopedDpiSource&) = delete;

private:
    const DpiSource* m_previous;
};

// A screen context measuring with one font.
class MeasuringDC : public wxScreenDC
{
public:
    explicit MeasuringDC(const wxFont& font);
};

unsigned GetScreenDpi();
// A null window gives the screen's.
unsigned GetWindowDpi(const wxWindow* window);
unsigned DcScalePercent(const wxDC& dc);

// Lengths scale in unsigned arithmetic and truncate.
unsigned ScaleForDpi(const wxWindow* window, unsigned length);
// Negative components (the toolkit's defaults) stay as they are.
wxSize ScaleSizeForDpi(const wxWindow* window, const wxSize& size);
wxSize ScaleSizeForDc(const wxDC& dc, const wxSize& size);
double ScaleValueForDpi(const wxWindow* window, double value);
double UnscaleForDpi(const wxWindow* window, double value);
// A percent of 0 (a context without resolution) counts as 100.
double UnscaleByPercent(double value, unsigned percent);

// The scale for a window's bitmaps; a null window stands for the application's top window, no
// top window for the screen.
unsigned BitmapScalePercent(const wxWindow* window);

// The gap between items and around dialogs: 5 scaled for the top window at the first call, then
// kept.
int StandardSpacing();
// Height of "Tp" in the default GUI font, measured once.
int DefaultTextHeight();
int TextHeightOnDc(const wxDC& dc);
MeasuringDC MakeMeasuringDC();
MeasuringDC MakeMeasuringDC(const wxFont& font);
int TextWidth(const wxDC& dc, const wxString& text);
int TextWidthWithMargin(const wxDC& dc, const wxString& text);
// A column sized from a sample text gets room for four more wide characters.
int PaddedTextWidth(const wxDC& dc, const wxString& text);
// Height of the dock tab strips and auto-hide strips.
int TabStripHeight(const wxWindow* window);
// The same height under the name the docking code knows it by.
inline int StandardBarHeight(const wxWindow* window)
{
    return TabStripHeight(window);
}

} // namespace ulvo::gui::wx
