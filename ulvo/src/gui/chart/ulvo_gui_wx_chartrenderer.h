#pragma once
// The drawing interface of the charts, so that chart code never touches a device context: shapes,
// polylines and text anti-aliased in double coordinates, and pixel-exact integer lines and
// rectangles for axes, ticks and borders. Drawing happens between `begin` and `end` on one bitmap.
#include "ulvo_coloursource.h"
#include "ulvo_gui_wx_columnline.h"
#include "ulvo_string.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/geometry.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <memory>
#include <optional>
#include <unordered_map>

namespace ulvo::gui::wx
{

struct StripStrokeStyle;

class ChartRenderer
{
public:
    struct Extent
    {
        int width = 0;
        int height = 0;
    };

    virtual ~ChartRenderer() = default;

    virtual void beginWithClip(wxBitmap& bitmap, const wxRect& clip) = 0;
    virtual void begin(wxBitmap& bitmap) = 0;
    virtual void end() = 0;
    virtual Extent size() const = 0;

    virtual void setPen(const Colour& colour, double width) = 0;
    virtual void setBrush(const Colour& colour) = 0;
    virtual void setFont(const wxFont& font, const Colour& colour) = 0;
    virtual const wxFont& font() const = 0;

    virtual void fillAll() = 0;
    virtual void fillRect(const wxRect2DDouble& rect) = 0;
    virtual void strokeRect(const wxRect2DDouble& rect) = 0;
    virtual void fillPolygon(const wxPoint2DDouble* points, size_t count) = 0;
    virtual void strokePolygon(const wxPoint2DDouble* points, size_t count) = 0;
    virtual void strokeLines(const wxPoint2DDouble* points, size_t count) = 0;
    virtual void strokeColumnLine(const ChartColumnLine& line) = 0;
    virtual void fillAndStrokePolygon(const wxPoint2DDouble* points, size_t count) = 0;
    virtual void strokeLine(const wxPoint2DDouble& from, const wxPoint2DDouble& to) = 0;
    virtual void drawBitmap(const wxBitmap& bitmap, const wxPoint2DDouble& at) = 0;
    virtual void drawText(const String& text, const wxPoint2DDouble& at) = 0;
    virtual void drawRotatedText(const String& text, const wxPoint2DDouble& at, double angle) = 0;
    virtual Extent textExtent(const String& text) = 0;
    virtual int lineHeight() = 0;

    virtual void drawLine(const wxPoint& from, const wxPoint& to) = 0;
    virtual void drawRect(const wxRect& rect) = 0;
    virtual void fillRectExact(const wxRect& rect) = 0;

    virtual void setClip(const wxRect& rect) { m_clip = rect; }
    virtual void setOrigin(const wxPoint2DDouble& origin) {}

    const wxRect& clip() const { return m_clip; }

protected:
    wxRect m_clip;
};

// Draws into a bitmap selected into a memory context: anti-aliased work through a graphics
// context on it, the pixel-exact work through the memory context itself after a flush.
class ChartRendererGC : public ChartRenderer
{
public:
    ChartRendererGC();
    ~ChartRendererGC() override;

    void beginWithClip(wxBitmap& bitmap, const wxRect& clip) override;
    void begin(wxBitmap& bitmap) override;
    void end() override;
    Extent size() const override;

    void setPen(const Colour& colour, double width) override;
    void setBrush(const Colour& colour) override;
    void setFont(const wxFont& font, const Colour& colour) override;
    const wxFont& font() const override { return m_font; }

    void fillAll() override;
    void fillRect(const wxRect2DDouble& rect) override;
    void strokeRect(const wxRect2DDouble& rect) override;
    void fillPolygon(const wxPoint2DDouble* points, size_t count) override;
    void strokePolygon(const wxPoint2DDouble* points, size_t count) override;
    void strokeLines(const wxPoint2DDouble* points, size_t count) override;
    void strokeColumnLine(const ChartColumnLine& line) override;
    void fillAndStrokePolygon(const wxPoint2DDouble* points, size_t count) override;
    void strokeLine(const wxPoint2DDouble& from, const wxPoint2DDouble& to) override;
    void drawBitmap(const wxBitmap& bitmap, const wxPoint2DDouble& at) override;
    void drawText(const String& text, const wxPoint2DDouble& at) override;
    void drawRotatedText(const String& text, const wxPoint2DDouble& at, double angle) override;
    Extent textExtent(const String& text) override;
    int lineHeight() override;

    void drawLine(const wxPoint& from, const wxPoint& to) override;
    void drawRect(const wxRect& rect) override;
    void fillRectExact(const wxRect& rect) override;

    void setClip(const wxRect& rect) override;
    void setOrigin(const wxPoint2DDouble& origin) override;

private:
    void startOn(wxBitmap& bitmap);
    wxGraphicsPen graphicsPen() const;
    // The pen for cairo drawn directly on the context.
    StripStrokeStyle penStyle(void* cairoContext) const;
    void useForStroke();
    void useForFill();
    void useForText();
    // The memory context draws on the bitmap only after the graphics context has handed over
    // everything it holds.
    void prepareExact();
    // Fills whole pixels through the memory context.
    void fillExact(const wxRect& rect, const wxColour& colour);

    wxMemoryDC m_dc;
    std::unique_ptr<wxGraphicsContext> m_gc;
    wxFont m_font;
    Colour m_textColour;
    wxPen m_pen;
    double m_penWidth = 1;
    wxBrush m_brush;
    // What the memory context was last set to, so that the pixel-exact lines of an axis do not
    // set it again for each.
    std::optional<wxRect> m_exactClip;
    std::optional<wxColour> m_exactFill;
    // Measuring through pango is much of a chart's frame, and the same labels recur every frame:
    // extents by font and text, for the bitmaps' scale of the moment.
    std::unordered_map<wxString, std::unordered_map<String, Extent, StringHash>> m_extents;
    std::unordered_map<String, Extent, StringHash>* m_fontExtents = nullptr;
    double m_extentScale = 0;
};

} // namespace ulvo::gui::wx
