#pragma once
// The label font of gauges that print a text inside their rectangle: the point size the user set,
// or the largest whole size at which the text fits, stretched. The last size found caps the next
// search, so that redrawing an unchanged gauge does not measure upwards again.
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>

class wxDC;

namespace ulvo::gui
{

// What a fitted font measures with: a device context, or a stand-in.
class IFontMeasurer
{
public:
    virtual ~IFontMeasurer() = default;
    virtual int verticalPixelsPerInch() const = 0;
    // Selects the font and measures the text on one line.
    virtual wxSize textExtent(const wxFont& font, const wxString& text) = 0;
};

class DcFontMeasurer final : public IFontMeasurer
{
public:
    explicit DcFontMeasurer(wxDC& dc) : m_dc(dc) {}
    int verticalPixelsPerInch() const override;
    wxSize textExtent(const wxFont& font, const wxString& text) override;

private:
    wxDC& m_dc;
};

struct FittingSize
{
    int size = 0;
    int width = 0;
};

// The largest point size in [lowest, highest] whose width fits the room, with that width, found by
// halving instead of one point at a time, as widths grow with the size: every size measured loads a
// font, which takes a while. Without one that fits it is `lowest` and its width.
FittingSize largestFittingSize(int lowest, int highest, int room,
                               const std::function<int(int size)>& widthAt);

struct FittedFont
{
    static constexpr double kDefaultFontSize = 8.0;

    // The last size `fit` found, before stretching; 0 when none yet. Owners reset it when their
    // rectangle changes.
    int fittedSize = 0;
    double fontSize = kDefaultFontSize;
    bool fixed = false;
    double stretch = 1.0;
    wxFont font;

    FittedFont();

    // Sets the fixed size, or the fitted size once there is one, without measuring.
    void apply();
    // Sets the point size for drawing the text into the rectangle.
    void fit(const wxRect& rect, IFontMeasurer& measurer, const wxString& text);
    void fit(const wxRect& rect, wxDC& dc, const wxString& text);
};

} // namespace ulvo::gui
