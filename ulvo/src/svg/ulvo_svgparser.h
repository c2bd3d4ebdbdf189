#pragma once
// Reads the SVG of flat icons into a path_renderer: paths and basic shapes, fill and stroke with
// their opacities, transforms, inline styles, groups and gradients. Everything else is skipped;
// malformed XML ends the reading quietly with what was complete, content errors throw
// agg::svg::exception.
#include "ulvo_svgpathtokenizer.h"
#include "ulvo_xmltokenizer.h"

#include <agg_color_rgba.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace agg::svg
{

class path_renderer;

class parser : private ulvo::XmlTokenHandler
{
public:
    explicit parser(path_renderer& renderer);

    // The text must stay unchanged while it is read.
    void parse(std::string_view text);
    // x, y, width and height of the root element's viewBox; zeros without one.
    const double* viewBox() const { return m_viewBox; }

private:
    struct Range
    {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool empty() const { return begin == end; }
    };
    struct Attribute
    {
        Range name;
        Range value;
    };

    // Tokenizer events.
    bool startTag(std::size_t name, std::size_t nameEnd, const ulvo::XmlAttributeRange* attributes,
                  std::size_t count, bool empty) override;
    void elementName(std::size_t begin, std::size_t end) override;
    void attributeName(std::size_t begin, std::size_t end) override;
    void attributeValue(std::size_t begin, std::size_t end) override;
    void elementEnd(std::size_t begin, std::size_t end) override;
    void text(std::size_t, std::size_t) override { start_element(); }
    void cdata(std::size_t, std::size_t) override { start_element(); }
    void comment(std::size_t, std::size_t) override { start_element(); }

    // Feeds [begin, end) and answers whether every byte was accepted.
    bool feed(ulvo::XmlTokenizer& tokenizer, std::size_t begin, std::size_t end);
    // Acts on the pending start tag, once its attributes are all known.
    void start_element();
    void startElementNamed(std::string_view name);
    void end_element(std::string_view name);

    // Applies a property to the current attributes; false when the name is none.
    bool parse_attr(std::string_view name, std::string_view value);
    bool parsePathProperty(std::string_view name, std::string_view value);
    bool parseNumericProperty(std::string_view name, std::string_view value);
    void parse_style(std::string_view style);
    void applyPaint(std::string_view value, bool stroke);
    void applyLineCap(std::string_view value);
    void applyLineJoin(std::string_view value);
    void parse_view_box(std::string_view value);
    void parse_path_element();
    void parse_shape(std::string_view name);
    void parse_rect();
    void parse_circle();
    void parse_ellipse();
    void parse_line();
    void parse_poly(bool close);
    void parse_gradient(bool radial);
    void parse_gradient_stop();

    std::string_view view(Range range) const { return m_text.substr(range.begin, range.end - range.begin); }
    // The value copied into the scratch buffer with a terminating NUL.
    const char* scratch(std::string_view value);
    double number(std::string_view value);
    // A geometry attribute of the pending element read as a number; 0 when absent.
    double attributeNumber(std::string_view name);

    path_renderer& m_renderer;
    path_tokenizer m_tokenizer;
    std::string_view m_text;
    Range m_pending;
    Range m_processed;
    std::vector<Attribute> m_attributes;
    bool m_inPath = false;
    bool m_inClipPath = false;
    // clipPath elements opened inside the open one: their ends do not close it.
    int m_nestedClipPaths = 0;
    std::string m_scratch;
    double m_viewBox[4] = {};
    rgba8 m_stopColour{0, 0, 0, 0};
};

} // namespace agg::svg
