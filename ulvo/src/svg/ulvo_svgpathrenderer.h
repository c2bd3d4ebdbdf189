#pragma once
// The drawing model of an SVG picture: every path's vertices in one storage, one attribute record
// per path, the attribute stack groups pass their attributes on through, and the gradients. Filled
// once by the reader, rendered any number of times.
#include "ulvo_svggradient.h"
#include "ulvo_svgpathattributes.h"

#include <agg_array.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgb.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_scanline_p.h>

#include <memory>
#include <vector>

namespace agg::svg
{

class path_tokenizer;

class path_renderer
{
public:
    using rasterizer = rasterizer_scanline_aa<>;
    using scanline = scanline_p8;
    // Straight-alpha RGBA and RGB, as the toolkit's raw bitmap access lays pixels out.
    using rgba_renderer = renderer_base<pixfmt_rgba32_plain>;
    using rgb_renderer = renderer_base<pixfmt_rgb24>;

    path_renderer();
    path_renderer(const path_renderer&) = delete;
    path_renderer& operator=(const path_renderer&) = delete;
    ~path_renderer();

    void push_attr();
    void pop_attr();
    path_attributes& cur_attr();

    void begin_path();
    void end_path();

    void move_to(double x, double y, bool rel = false);
    void line_to(double x, double y, bool rel = false);
    void hline_to(double x, bool rel = false);
    void vline_to(double y, bool rel = false);
    void curve3(double x1, double y1, double x, double y, bool rel = false);
    void curve3(double x, double y, bool rel = false);
    void curve4(double x1, double y1, double x2, double y2, double x, double y, bool rel = false);
    void curve4(double x2, double y2, double x, double y, bool rel = false);
    void arc_to(double rx, double ry, double angle, bool large_arc_flag, bool sweep_flag, double x, double y,
                bool rel = false);
    void close_subpath();

    // Reads path data into the current path.
    void parse_path(path_tokenizer& tok);

    void StartGradient(gradient::kind_e kind);
    void EndGradient();
    // The open gradient, null between gradient elements.
    gradient* current_gradient() { return m_currentGradient; }
    const gradient* find_gradient(const char* id) const;

    // False, with (1, 1, 0, 0), when there is no vertex.
    bool bounding_rect(double& x1, double& y1, double& x2, double& y2) const;

    void render(rasterizer& ras, scanline& sl, rgba_renderer& ren, const trans_affine& mtx, const rect_i& cb,
                double opacity = 1.0);
    void render(rasterizer& ras, scanline& sl, rgb_renderer& ren, const trans_affine& mtx, const rect_i& cb,
                double opacity = 1.0);

    unsigned path_count() const { return m_attributes.size(); }
    const path_attributes& path_attr(unsigned i) const { return m_attributes[i]; }
    path_storage& storage() { return m_storage; }
    const path_storage& storage() const { return m_storage; }

private:
    template<class BaseRenderer>
    void renderPaths(rasterizer& ras, scanline& sl, BaseRenderer& ren, const trans_affine& mtx,
                     const rect_i& cb, double opacity);
    // Paints what the rasteriser holds with the named gradient, or else the colour.
    template<class BaseRenderer>
    void paint(rasterizer& ras, scanline& sl, BaseRenderer& ren, const char* gradientName, rgba8 colour,
               double opacity);
    template<class BaseRenderer>
    void paintGradient(rasterizer& ras, scanline& sl, BaseRenderer& ren, const gradient& g,
                       const gradient::color_profile& colours);
    // Adds the last vertex to relative coordinates; `acrossClose` takes the one before a close.
    void relativeOrigin(double& x, double& y, bool acrossClose) const;

    using curved = conv_curve<path_storage>;
    using curved_stroked = conv_stroke<curved>;
    using curved_stroked_trans = conv_transform<curved_stroked>;
    using curved_trans = conv_transform<curved>;

    path_storage m_storage;
    pod_bvector<path_attributes, 6> m_attributes;
    pod_bvector<path_attributes, 6> m_attributeStack;
    trans_affine m_transform;

    curved m_curved;
    curved_stroked m_curvedStroked;
    curved_stroked_trans m_curvedStrokedTrans;
    curved_trans m_curvedTrans;

    std::vector<std::unique_ptr<gradient>> m_gradients;
    gradient* m_currentGradient = nullptr;
};

} // namespace agg::svg
