/*
 * Checks how SVG path data turns into stored vertices and which messages bad data produces.
 * svgPathVertices sends a string through the tokenizer and the renderer and returns the stored
 * commands with their coordinates, and svgPathError runs the same route for its exception. The
 * other tests use the renderer directly for its attribute stack and bounding box, or the exception
 * class alone. Coordinates are compared exactly, so the cases use small numbers whose sums have no
 * rounding error.
 */
#include "ulvo_svgexception.h"
#include "ulvo_svgpathrenderer.h"
#include "ulvo_svgpathtokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One stored entry. The command holds its flags too, so a close differs from a plain end of
// polygon.
struct SvgPathVertex
{
    unsigned command;
    double x, y;
    bool operator==(const SvgPathVertex&) const = default;
};

// GoogleTest finds this through the namespace of the type and prints readable vertices in place of
// raw bytes.
void PrintTo(const SvgPathVertex& v, std::ostream* out)
{
    *out << "{" << v.command << ", " << v.x << ", " << v.y << "}";
}

// The data read as one path; the vertices and closes it stored, the stop before it left out.
std::vector<SvgPathVertex> svgPathVertices(const char* data)
{
    agg::svg::path_renderer renderer;
    agg::svg::path_tokenizer tokenizer;
    // The path must be begun before parsing and the tokenizer needs its string first. end_path
    // without a begun path throws.
    renderer.begin_path();
    tokenizer.set_path_str(data);
    renderer.parse_path(tokenizer);
    renderer.end_path();
    std::vector<SvgPathVertex> vertices;
    const agg::path_storage& storage = renderer.storage();
    for (unsigned i = 0; i < storage.total_vertices(); ++i)
    {
        double x = 0;
        double y = 0;
        const unsigned command = storage.vertex(i, &x, &y);
        vertices.push_back({command, x, y});
    }
    return vertices;
}

std::string svgPathError(const char* data)
{
    try
    {
        svgPathVertices(data);
    }
    catch (const agg::svg::exception& error)
    {
        return error.message();
    }
    return "no error";
}

constexpr unsigned kMove = agg::path_cmd_move_to;
constexpr unsigned kLine = agg::path_cmd_line_to;
// The close flag is combined with the command in one number. The cast keeps the operation on
// integers instead of two enum types.
constexpr unsigned kClose = static_cast<unsigned>(agg::path_cmd_end_poly) | agg::path_flags_close;

} // namespace

TEST(SvgPath, CommandsBuildTheirVertices)
{
    // A minus sign starts a new number, so "M1-2l3-4" moves to (1, -2) and then draws to (1 + 3,
    // -2 - 4) = (4, -6). In the last case T reflects (3, 4) about (5, 6) and gets the control
    // point (7, 8).
    const struct
    {
        const char* data;
        std::vector<SvgPathVertex> vertices;
    } cases[] = {
        // Pairs after a move are lines; a second M straight after a move is a line as well.
        {"M 10 10 20 20", {{kMove, 10, 10}, {kLine, 20, 20}}},
        {"M 10 10 M 20 20", {{kMove, 10, 10}, {kLine, 20, 20}}},
        {"M 10 10 L 20 20 M 30 30", {{kMove, 10, 10}, {kLine, 20, 20}, {kMove, 30, 30}}},
        // After Z the current point is the last point of the closed outline.
        {"M 0 0 L 10 0 L 10 10 Z l 5 5",
         {{kMove, 0, 0}, {kLine, 10, 0}, {kLine, 10, 10}, {kClose, 0, 0}, {kMove, 10, 10}, {kLine, 15, 15}}},
        {"M0,0L10,0", {{kMove, 0, 0}, {kLine, 10, 0}}},
        {"M1-2l3-4", {{kMove, 1, -2}, {kLine, 4, -6}}},
        // Numbers before any command are a relative line.
        {"10 20 5 5", {{kLine, 10, 20}, {kLine, 15, 25}}},
        {"M 5 5 h 10 v -3 H 0 V 1",
         {{kMove, 5, 5}, {kLine, 15, 5}, {kLine, 15, 2}, {kLine, 0, 2}, {kLine, 0, 1}}},
        {"m 1 1 l 1 1 m 1 1", {{kMove, 1, 1}, {kLine, 2, 2}, {kMove, 3, 3}}},
        // An arc with a zero radius is a line; one ending where it starts adds nothing.
        {"M 0 0 A 0 5 0 0 1 10 0", {{kMove, 0, 0}, {kLine, 10, 0}}},
        {"M 3 3 A 5 5 0 0 1 3 3", {{kMove, 3, 3}}},
        {"M 1 2 Q 3 4 5 6 T 9 10",
         {{kMove, 1, 2},
          {agg::path_cmd_curve3, 3, 4},
          {agg::path_cmd_curve3, 5, 6},
          {agg::path_cmd_curve3, 7, 8},
          {agg::path_cmd_curve3, 9, 10}}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(svgPathVertices(c.data), c.vertices) << c.data;
    }
}

TEST(SvgPath, SmoothCurvesReflectThePreviousControlPoint)
{
    // T after C reflects the cubic's second control point (4, 0) about its end (5, 5).
    const auto after = svgPathVertices("M 0 0 C 1 1 4 0 5 5 T 9 9");
    // One move, three entries for the cubic and two for the quadratic curve.
    ASSERT_EQ(after.size(), 6u);
    // The reflection is twice the end minus the control point: (10 - 4, 10 - 0) = (6, 10).
    EXPECT_EQ(after[4], (SvgPathVertex{agg::path_cmd_curve3, 6, 10}));
    // S after a line has its first control point on the current point.
    const auto first = svgPathVertices("M 0 0 L 2 2 s 1 0 3 3");
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[2], (SvgPathVertex{agg::path_cmd_curve4, 2, 2}));
    // The end point of the lower-case s is relative to (2, 2), not to its control point.
    EXPECT_EQ(first[4], (SvgPathVertex{agg::path_cmd_curve4, 5, 5}));
}

TEST(SvgPath, BadDataIsReportedWithItsMessage)
{
    // Some letters are refused by the tokenizer, like X, while F and p get through it and are
    // refused by the parser, hence the different messages. "L 10" fails at the end of the data,
    // but "L 10 M" fails because a command stands where the second coordinate belongs.
    const struct
    {
        const char* data;
        const char* message;
    } cases[] = {
        {"M 0 0 L 10", "parse_path: Unexpected end of path"},
        {"M 0 0 L 10 M", "parse_path: Command L: bad or missing parameters"},
        {"M 0 0 X", "path_tokenizer::next : Invalid Character X"},
        {"M 0 0 F 1", "parse_path: Invalid Command F"},
        {"M 0 0 p", "parse_path: Invalid Command p"},
        // Bytes at which no number starts would otherwise be read again forever.
        {"M 0 0 L .", "path_tokenizer::next : Invalid Character ."},
        {"M 0 0 L 1 e", "path_tokenizer::next : Invalid Character e"},
        {"M 0 0 L 1 -", "path_tokenizer::next : Invalid Character -"},
        // Infinite numbers never reach the rasteriser.
        {"M 1e999 0", "parse_number: Invalid number '1e999'"},
        {"M 0 0 L -1e400 5", "parse_number: Invalid number '-1e400'"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(svgPathError(c.data), c.message) << c.data;
    }
    // A number too small for a double becomes 0 and is accepted, unlike one that overflows.
    EXPECT_EQ(svgPathVertices("M 1e-400 0"), (std::vector<SvgPathVertex>{{kMove, 0, 0}}));
}

TEST(SvgPath, AttributeStackAndPathBookkeepingRefuseImbalance)
{
    // No path has been begun, so the attribute stack is empty for each step. The steps share this
    // renderer, and a refused call must leave it as it was.
    agg::svg::path_renderer renderer;
    const struct
    {
        void (*step)(agg::svg::path_renderer&);
        const char* message;
    } cases[] = {
        {[](agg::svg::path_renderer& r) { r.pop_attr(); }, "pop_attr : Attribute stack is empty"},
        {[](agg::svg::path_renderer& r) { r.cur_attr(); }, "cur_attr : Attribute stack is empty"},
        {[](agg::svg::path_renderer& r) { r.end_path(); }, "end_path : The path was not begun"},
    };
    for (const auto& c : cases)
    {
        try
        {
            c.step(renderer);
            // Reached only when the step did not throw. The failure is recorded and the loop goes
            // on with the next case.
            ADD_FAILURE() << c.message;
        }
        catch (const agg::svg::exception& error)
        {
            EXPECT_STREQ(error.message(), c.message);
        }
    }
}

TEST(SvgPath, BoundsCountControlPointsThroughEachPathsTransform)
{
    agg::svg::path_renderer renderer;
    double x1, y1, x2, y2;
    EXPECT_FALSE(renderer.bounding_rect(x1, y1, x2, y2));
    // With nothing to measure the box comes back inverted, with x1 greater than x2.
    EXPECT_EQ(x1, 1);
    EXPECT_EQ(x2, 0);
    renderer.begin_path();
    // The transform can be set only after begin_path, as cur_attr throws on an empty stack.
    renderer.cur_attr().transform = agg::trans_affine_translation(100, 0);
    renderer.move_to(0, 0);
    renderer.curve4(-5, 20, 10, 20, 10, 0);
    renderer.end_path();
    ASSERT_TRUE(renderer.bounding_rect(x1, y1, x2, y2));
    // The control point at -5 moves to 95 through the translation.
    EXPECT_EQ(x1, 95);
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(x2, 110);
    // The curve itself rises no higher than 15. The 20 comes from its control points, so the box
    // may be larger than the drawn shape.
    EXPECT_EQ(y2, 20);
}

TEST(SvgPath, ExceptionMessagesAreBoundedAndCopied)
{
    const std::string name(10000, 'x');
    const agg::svg::exception error("parse_color: Invalid color name '%s'", name.c_str());
    // The limit applies to the whole message, the fixed words included, so the long name is cut
    // off.
    EXPECT_EQ(std::string(error.message()).size(), 4095u);
    const agg::svg::exception copy = error;
    EXPECT_STREQ(copy.message(), error.message());
}
