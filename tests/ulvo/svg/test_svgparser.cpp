/*
 * Feeds short SVG texts to the reader and checks the paths, attributes, gradients and error
 * messages that come out. SvgReadDrawing runs the parser into a renderer, which the tests then
 * inspect, while svgReadError reduces a reading to its message. The tests pin down how lenient the
 * reader is: broken markup ends the reading quietly and keeps earlier paths, whereas bad values in
 * attributes throw. Several texts are deliberately not well-formed XML.
 */
#include "ulvo_svgexception.h"
#include "ulvo_svgparser.h"
#include "ulvo_svgpathrenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// A drawing read from SVG text, with the reader's view box.
struct SvgReadDrawing
{
    agg::svg::path_renderer renderer;
    double viewBox[4] = {};

    explicit SvgReadDrawing(const std::string& text)
    {
        agg::svg::parser reader(renderer);
        reader.parse(text);
        // The parser ends with this constructor, so its view box is copied out here.
        std::copy(reader.viewBox(), reader.viewBox() + 4, viewBox);
    }
};

// Gives a fixed text when nothing is thrown, so that success and failure fit in the same table
// column. The message is copied into the string before the exception object goes away.
std::string svgReadError(const std::string& text)
{
    try
    {
        SvgReadDrawing drawing(text);
    }
    catch (const agg::svg::exception& error)
    {
        return error.message();
    }
    return "no error";
}

// Opacity and the paint switch are separate attributes, so both are shown: a colour can have alpha
// 128 and still be switched off.
std::string svgAlphaAndFlag(const agg::rgba8& colour, bool flag)
{
    return std::to_string(colour.a) + (flag ? " on" : " off");
}

} // namespace

TEST(SvgReader, MarkupAroundTheDrawingIsSkipped)
{
    // The internal subset has a '>' inside quotes and a ']>' inside a comment, so a scan for the
    // first of either would stop too early. In the cut off document the last path never gets its
    // closing quote, so just the rect counts.
    const struct
    {
        const char* name;
        std::string text;
        unsigned paths;
    } cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF<svg><rect width='1' height='1'/></svg>", 1},
        {"XML declaration", "<?xml version='1.0' encoding='UTF-8'?>\n<svg><rect width='1' height='1'/></svg>",
         1},
        {"declaration without pseudo-attributes ends the reading",
         "<?xml?><svg><rect width='1' height='1'/></svg>", 0},
        {"internal subset", "<!DOCTYPE svg [ <!ENTITY a \"<b>\"> <!-- ]> --> ]>\n<svg><circle r='1'/></svg>",
         1},
        {"plain document type",
         "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x.dtd\"><svg><line/></svg>", 1},
        {"declaration text inside a comment",
         "<svg><!-- <!DOCTYPE x> --><rect width='1' height='1'/><![CDATA[ <!DOCTYPE ]]></svg>", 1},
        {"syntax error keeps what came before", "<svg><rect width='1' height='1'/><rect <</svg>", 1},
        {"unhandled elements",
         "<svg><text>abc</text><title>t</title><image/><rect width='1' height='1'/></svg>", 1},
        {"cut off document", "<svg><g fill='red'><rect width='1' height='1'/><path d='M0 0", 1},
    };
    for (const auto& c : cases)
    {
        SvgReadDrawing drawing(c.text);
        EXPECT_EQ(drawing.renderer.path_count(), c.paths) << c.name;
    }
}

TEST(SvgReader, EventsBetweenTagsDoNotRepeatAStartTag)
{
    // A comment, text or CDATA inside g acts on g once: the rect after the group is not red.
    SvgReadDrawing groups("<svg><g fill='red'><!--c-->x<![CDATA[y]]></g><rect width='1' height='1'/></svg>");
    // Stops the test here if the count is wrong, because the next line reads path 0.
    ASSERT_EQ(groups.renderer.path_count(), 1u);
    // Red 0 is the default black. If the group had been opened twice, its single end tag would
    // leave one red level in force.
    EXPECT_EQ(groups.renderer.path_attr(0).fill_color.r, 0);
    // The path must not be started again by the comment inside it, but a real path element inside
    // a path is an error.
    EXPECT_EQ(svgReadError("<svg><path d='M0 0L1 1'><!-- c --></path><path d='M1 1'/></svg>"), "no error");
    EXPECT_EQ(svgReadError("<svg><path d='M0 0L1 1'><path d='M1 1'/></path></svg>"),
              "start_element: Nested path");
}

TEST(SvgReader, ClipPathsAreIgnoredUpToTheirOwnEnd)
{
    // Neither the clip path's own attributes nor its children's end tags reach what follows.
    SvgReadDrawing drawing(
        "<svg><g fill='blue'><clipPath fill='red'><g/><rect fill='red' width='1' height='1'/>"
        "<clipPath><g></g></clipPath></g></clipPath><rect width='1' height='1'/></g>"
        "<rect width='2' height='2'/></svg>");
    // The two paths are the rects outside the clip path. The inner </clipPath> must not end the
    // skipping, and the unmatched </g> after it must not close the blue group, or path 0 would
    // lose its blue.
    ASSERT_EQ(drawing.renderer.path_count(), 2u);
    EXPECT_EQ(drawing.renderer.path_attr(0).fill_color.b, 255);
    EXPECT_EQ(drawing.renderer.path_attr(1).fill_color.b, 0);
    EXPECT_EQ(svgReadError("<svg><clipPath><g/></clipPath></svg>"), "no error");
}

TEST(SvgReader, EndTagsAreNotMatchedWithStartTags)
{
    // The first end tag removes the level opened by the group, and the second finds nothing left
    // to remove.
    EXPECT_EQ(svgReadError("<svg><g></g></g></svg>"), "pop_attr : Attribute stack is empty");
    SvgReadDrawing stray("<svg><g fill='red'><g fill='blue'></g></g><rect width='1' height='1'/></svg>"
                         "<rect width='1' height='1'/>");
    // The second rect stands after </svg> and is read all the same.
    EXPECT_EQ(stray.renderer.path_count(), 2u);
}

TEST(SvgReader, PropertiesApplyInDocumentOrder)
{
    // An opacity of 0.5 gives 127.5, rounded to 128, and 0.25 gives 64. A later colour puts alpha
    // back to 255, so the order decides the first cases. Opacity does not switch on a fill of
    // none, and values outside 0 to 1 are clamped. A reference without '#' switches the fill off.
    const struct
    {
        const char* attributes;
        const char* fill;
    } cases[] = {
        {"fill='none' fill-opacity='0.5'", "128 off"},
        {"fill-opacity='0.5' fill='red'", "255 on"},
        {"fill='red' fill-opacity='0.5'", "128 on"},
        {"fill-opacity='2'", "255 on"},
        {"fill-opacity='-1'", "0 on"},
        {"style=' fill : red ; fill-opacity:0.25;; bogus'", "64 on"},
        {"fill='url(#g)'", "255 on"},
        {"fill='url(g)'", "255 off"},
    };
    for (const auto& c : cases)
    {
        SvgReadDrawing drawing(std::string("<svg><rect width='1' height='1' ") + c.attributes + "/></svg>");
        // The reference points into the renderer, so the drawing must live until the check below.
        const agg::svg::path_attributes& a = drawing.renderer.path_attr(0);
        EXPECT_EQ(svgAlphaAndFlag(a.fill_color, a.fill_flag), c.fill) << c.attributes;
    }
}

TEST(SvgReader, PathAttributesInheritThroughGroups)
{
    SvgReadDrawing drawing("<svg><g stroke='url(#grad)' stroke-width='3' transform='translate(10)'"
                           " stroke-linejoin='round' stroke-linecap='wide'>"
                           "<path d='M0 0' transform='scale(2)' fill-rule='nonzero'/></g>"
                           "<path d='M0 0' fill-rule='evenodd' stroke='#00f'/></svg>");
    ASSERT_EQ(drawing.renderer.path_count(), 2u);
    const agg::svg::path_attributes& inner = drawing.renderer.path_attr(0);
    EXPECT_TRUE(inner.stroke_flag);
    // The name is stored without the url(#...) around it.
    EXPECT_STREQ(inner.stroke_gradient, "grad");
    EXPECT_EQ(inner.stroke_width, 3);
    EXPECT_EQ(inner.line_join, agg::round_join);
    // The value 'wide' names no cap, so the butt cap stays.
    EXPECT_EQ(inner.line_cap, agg::butt_cap);
    EXPECT_FALSE(inner.even_odd_flag);
    double x = 1;
    double y = 0;
    inner.transform.transform(&x, &y);
    // The path's own scale acts first and the group's translation second: 1 * 2 + 10 = 12. The
    // other order would give 22.
    EXPECT_EQ(x, 12);
    const agg::svg::path_attributes& outer = drawing.renderer.path_attr(1);
    EXPECT_TRUE(outer.even_odd_flag);
    // The second path lies outside the group, so the gradient, like the transform checked below,
    // must be gone with the group's attributes.
    EXPECT_STREQ(outer.stroke_gradient, "");
    EXPECT_EQ(outer.stroke_color.b, 255);
    EXPECT_TRUE(outer.transform.is_identity());
}

TEST(SvgReader, ViewBoxTakesBlanksOrCommas)
{
    // In the last case the reading stops at x. The 8 is not moved up into the free place, and the
    // missing numbers are 0.
    const struct
    {
        const char* value;
        double box[4];
    } cases[] = {
        {"0 0 24 24", {0, 0, 24, 24}},
        {"1,2,30,40", {1, 2, 30, 40}},
        {" -1, -2 30 ,40", {-1, -2, 30, 40}},
        {"5 6 x 8", {5, 6, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SvgReadDrawing drawing(std::string("<svg width='9' viewBox='") + c.value + "'/>");
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(drawing.viewBox[i], c.box[i]) << c.value;
        }
    }
}

TEST(SvgReader, ShapesAndTheirErrors)
{
    // A rect counts four corners and a close, and the polygon three points and a close, while the
    // line stays open with 2. The text '&amp;' appears unchanged in its message, so entities in
    // attributes are not expanded.
    const struct
    {
        const char* element;
        const char* message;
        unsigned vertices;
    } cases[] = {
        {"<rect width='0' height='5'/>", "no error", 0},
        {"<rect x='1' y='1' width='4' height='5'/>", "no error", 5},
        {"<rect width='-1' height='5'/>", "parse_rect: Invalid width: -1.000000", 0},
        {"<rect width='1' height='-2'/>", "parse_rect: Invalid height: -2.000000", 0},
        {"<rect width='1e999' height='1'/>", "parse_number: Invalid number '1e999'", 0},
        {"<ellipse rx='-1' ry='2'/>", "parse_ellipse: Invalid x-radius: -1.000000", 0},
        {"<ellipse rx='1' ry='-2'/>", "parse_ellipse: Invalid y-radius: -2.000000", 0},
        {"<ellipse rx='1' ry='2'/>", "no error", 14},
        {"<circle r='2'/>", "no error", 13},
        {"<line x2='3'/>", "no error", 2},
        {"<polygon points='1 2 3'/>", "parse_poly: Odd number of coordinates", 0},
        {"<polygon points='1'/>", "parse_poly: Too few coordinates", 0},
        {"<polyline points=''/>", "parse_poly: Too few coordinates", 0},
        {"<polygon points='0,0 4,0 4,4'/>", "no error", 4},
        {"<rect width='1' height='1' fill='&amp;'/>", "parse_color: Invalid color name '&amp;'", 0},
    };
    for (const auto& c : cases)
    {
        const std::string text = std::string("<svg>") + c.element + "</svg>";
        EXPECT_EQ(svgReadError(text), c.message) << c.element;
        // Reading the text again is possible only for the good cases, since the constructor would
        // throw for the others.
        if (std::string(c.message) == "no error")
        {
            SvgReadDrawing drawing(text);
            // A rect of zero width still counts as a path, though it has no vertices.
            EXPECT_EQ(drawing.renderer.path_count(), 1u) << c.element;
            EXPECT_EQ(drawing.renderer.storage().total_vertices(), c.vertices) << c.element;
        }
    }
}

TEST(SvgReader, GradientStops)
{
    // The 50% stop comes before the 0.25 stop, so the colours must not depend on ascending order
    // in the text. The stroke-width in the last stop has no meaning there and must do no harm.
    const std::string text = "<svg><linearGradient id='a' x1='0' gradientTransform='scale(2)' bogus='1'>"
                             "<stop offset='50%' stop-color='red'/>"
                             "<stop offset='0.25'/>"
                             "<stop offset='0.75' style='stop-color:#00f;stop-opacity:0.5;stroke-width:3'/>"
                             "</linearGradient></svg>";
    SvgReadDrawing drawing(text);
    const agg::svg::gradient* g = drawing.renderer.find_gradient("a");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->stop_count(), 3);
    // Unknown attributes are kept with the gradient, but the id serves for the lookup and is not
    // listed among them.
    ASSERT_NE(g->attribute("bogus"), nullptr);
    EXPECT_EQ(g->attribute("id"), nullptr);
    // 50% lies half way; a stop with an offset only is transparent black.
    const auto& colours = g->colors();
    // An offset times 256 gives the table entry: 0.25 is entry 64 and 0.5 is entry 128. Entry 255
    // lies past the last stop at 0.75 and keeps its blue with alpha 128.
    EXPECT_EQ(colours[64].a, 0);
    EXPECT_EQ(colours[128].r, 255);
    EXPECT_EQ(colours[128].a, 255);
    EXPECT_EQ(colours[255].b, 255);
    EXPECT_EQ(colours[255].a, 128);
    // The line break at the end belongs to the message.
    EXPECT_EQ(svgReadError("<svg><stop offset='0'/></svg>"),
              "parse_gradient_stop() outside of gradient tag!\n");
}
