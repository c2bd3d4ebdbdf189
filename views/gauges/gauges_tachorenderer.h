#pragma once
// The painter of the tacho gauge: a round dial with bezel, face, threshold bands, ticks with
// labels, a centre label, the value text, a needle (and one for the second layer), hub and gloss,
// over an optional background image. It owns the gauge's scale settings and its style, whose
// properties follow the user's tacho style until they are set on the gauge.
#include "gauges_renderer.h"
#include "gauges_thresholds.h"

#include "gaugestyle_tachostyle.h"

#include "ulvo_aggtextrenderer.h"
#include "ulvo_guarded.h"
#include "ulvo_property.h"
#include "ulvo_string.h"

#include <agg_path_storage.h>
#include <wx/geometry.h>
#include <wx/image.h>

#include <memory>
#include <optional>
#include <vector>

class AppProject;
class wxBitmap;

namespace ulvo
{
class Archive;
}

namespace ryn
{

class IGaugeRendererOwner;
class ValueSource;

// One tick of the dial: its value (multiplied, as labelled) and its angle in radians.
struct TachoTick
{
    double value = 0;
    double angle = 0;
    // Major ticks: the label, empty for none. Minor ticks: empty.
    ulvo::String label;
    // Minor ticks only: the longer one half-way between two major ticks.
    bool longer = false;
};

// A major tick's label as a pass draws it: its text and the box it covers.
struct TachoTickLabel
{
    ulvo::String text;
    wxRect2DDouble box;
};

// Where one pass draws: the dial square and what follows from it and the style.
struct TachoGeometry
{
    wxRect square;
    int sx = 0;
    int sy = 0;
    double cx = 0;
    double cy = 0;
    int rx = 0;
    int ry = 0;
    double r = 0;
    double a0 = 0;
    double a1 = 0;
    double sweep = 0;
};

class TachoRenderer : public GaugeRenderer,
                      public ulvo::GuardedObject,
                      public ulvo::gui::wx::IColourObserver,
                      public ulvo::gui::wx::IGradientObserver
{
public:
    // More is no scale anyone reads, and each costs a line and a label.
    static constexpr int kMaxMajorTicks = 1000;
    static constexpr int kMaxMinorTicks = 10000;

    explicit TachoRenderer(ValueSource* source);
    ~TachoRenderer() override;
    TachoRenderer(const TachoRenderer&) = delete;
    TachoRenderer& operator=(const TachoRenderer&) = delete;

    void setValueSource(ValueSource* source) { m_source = source; }
    // Set by the gauge right after construction; not owned.
    void setOwner(IGaugeRendererOwner* owner) { m_owner = owner; }

    void defineProperties(ulvo::PropertyModel& model) override;
    void drawBackground(ulvo::gui::AggSurface& target, const wxRect& area,
                        const GaugeDrawFlags& flags) override;
    void drawValue(ulvo::gui::AggSurface& target, const wxRect& area, const GaugeDrawFlags& flags) override;

    // Equal values change nothing (a NaN is never equal).
    double minimum() const { return m_minimum; }
    void setMinimum(double value);
    double maximum() const { return m_maximum; }
    void setMaximum(double value);
    // Always stored and announced.
    double multiplier() const { return m_multiplier; }
    void setMultiplier(double value);
    const ulvo::String& innerLabel() const { return m_innerLabel; }
    void setInnerLabel(const ulvo::String& text);
    const GaugeThresholds& thresholds() const { return m_thresholds; }
    // Equal bands change nothing; otherwise the bands and the three state colours are copied.
    void setThresholds(const GaugeThresholds& thresholds);

    // The dialog's file choice: empty removes the image; a relative path is taken from the project
    // folder. Failures are reported and keep the image; every call announces a change.
    void loadBackgroundImage(const ulvo::String& path);
    // Clears the name (the caller sets it); a masked image gets its mask as alpha.
    void setBackgroundImage(std::shared_ptr<wxBitmap> image);
    void ensureImageAlpha();
    const std::shared_ptr<wxBitmap>& backgroundImage() const { return m_image; }
    const ulvo::String& backgroundImageName() const { return m_imageName; }
    // "bg_img_filename"; loading takes the image from the project's store, never from disk.
    void serializeBackgroundImage(ulvo::Archive& archive);

    TachoStyle& style() { return *m_style; }
    const TachoStyle& style() const { return *m_style; }
    AppProject* project() const;
    void defaultLabel(ulvo::String& out) const;
    bool isSourceActive() const;

    // The drawing's arithmetic, as each pass uses it.
    wxRect dialRect(const wxRect& area) const;
    TachoGeometry geometry(const wxRect& area) const;
    // The scale's ends: the renderer's, or the source's when both are 0.
    void valueRange(double& low, double& high) const;
    // Ends that are not finite or equal after rounding to three significant digits: no bands,
    // no ticks, the needle at the start.
    static bool emptyScale(double low, double high);
    double valueToAngle(double value) const;
    ulvo::String formatValue(double value) const;
    // The source's value in the layer; none where the layer's log has no value of the channel.
    std::optional<double> layerValue(unsigned layer) const;
    // "-" for no value, so that a missing channel never reads as a measured zero.
    ulvo::String valueText(const std::optional<double>& value) const;
    std::vector<TachoTick> majorTicks(const TachoGeometry& geometry) const;
    std::vector<TachoTick> minorTicks(const TachoGeometry& geometry, int majorCount) const;
    // Where a ray from the centre of a w x h box leaves it, the corners cut by p.
    static wxPoint2DDouble labelOffset(double dx, double dy, double w, double h, double p);
    // The labels of the major ticks a pass over the area draws, in order; none when the style
    // draws no tick labels.
    std::vector<TachoTickLabel> tickLabels(const wxRect& area) const;
    // Whether the scale's numbers keep apart from each other on a dial drawn in the area.
    bool tickLabelsApart(const wxRect& area) const;
    double tickFontSize(const wxRect& area) const;
    double innerLabelFontSize(const wxRect& area) const;
    double valueFontSize(const wxRect& area) const;
    ulvo::gui::AggTextStyle textStyle(TachoFont font, double size) const;
    // The last scaled copy of the background image; a pass at the same size reuses it.
    const wxImage& scaledBackgroundImage() const { return m_scaled; }

    void onColourChanged(ulvo::gui::wx::IColourSource* source) override;
    void gradientChanged(ulvo::gui::wx::IGradientSource* source) override;

private:
    // The one slot every style property's change reaches.
    class StyleListener : public ulvo::PropertyListener
    {
    public:
        explicit StyleListener(TachoRenderer& renderer) : m_renderer(renderer) {}
        void propertyChanged(ulvo::Property*) override { m_renderer.onStyleChanged(); }

    private:
        TachoRenderer& m_renderer;
    };

    void attachObservers();
    void detachObservers();
    void onStyleChanged();
    void announceModified();
    void reportImageError(const wchar_t* format, const ulvo::String& path);

    void drawBackgroundImage(ulvo::gui::AggSurface& target, const wxRect& square);
    void updateScaledImage(int width, int height);
    void drawDial(ulvo::gui::AggSurface& target, const TachoGeometry& geometry);
    void drawBands(ulvo::gui::AggSurface& target, const TachoGeometry& geometry);
    void drawScale(ulvo::gui::AggSurface& target, const TachoGeometry& geometry);
    void drawInnerLabel(ulvo::gui::AggSurface& target, const TachoGeometry& geometry);
    std::vector<TachoTickLabel> tickLabels(const TachoGeometry& geometry,
                                           const std::vector<TachoTick>& majors) const;
    void drawValueText(ulvo::gui::AggSurface& target, const TachoGeometry& geometry, const ulvo::String& text,
                       const ulvo::String* second);
    void drawNeedle(ulvo::gui::AggSurface& target, const TachoGeometry& geometry, double value,
                    const agg::rgba8& fill, const agg::rgba8& outline);
    void drawHub(ulvo::gui::AggSurface& target, const TachoGeometry& geometry);
    // The style colour with its alpha scaled by the style opacity.
    agg::rgba8 styleColour(TachoColour colour, TachoReal opacity) const;
    double scaledFontSize(const wxRect& area, double size) const;

    ValueSource* m_source;
    agg::path_storage m_tickPath;
    agg::path_storage m_minorTickPath;
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    double m_multiplier = 1.0;
    ulvo::String m_innerLabel;
    GaugeThresholds m_thresholds;
    ulvo::String m_imageName;
    std::shared_ptr<wxBitmap> m_image;
    // The image the scaled copy was made from, its size and its pixels in AGG's order.
    std::shared_ptr<wxBitmap> m_scaledFrom;
    wxImage m_scaled;
    std::vector<agg::rgba8> m_scaledPixels;
    std::unique_ptr<TachoStyle> m_style;
    StyleListener m_styleListener{*this};
    IGaugeRendererOwner* m_owner = nullptr;
    // Measuring a label only sets the font, which every pass sets again.
    mutable ulvo::gui::AggTextRenderer m_tickText;
    ulvo::gui::AggTextRenderer m_labelText;
    ulvo::gui::AggTextRenderer m_valueText;
};

} // namespace ryn
