#pragma once
// The spans the outline renderer blends for a segment between pixel centres one column apart,
// kept by shape. An envelope's line steps from column to column with a few such shapes again and
// again; replaying a kept shape spares the interpolator's set-up, a division a row and the covers.
#include "tracegraph_strokepixels.h"

#include <agg_renderer_outline_aa.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ryn
{

using StrokeLineRenderer = agg::renderer_outline_aa<StrokePixels::Renderer>;

class ColumnSteps
{
public:
    // Rows a kept shape may rise or fall; taller steps are few and share their set-up over more rows.
    static constexpr int kMaxRows = 128;

    // The renderer's line width from now on: its shapes are kept apart from other widths'.
    void setWidth(double width);
    // Blends the segment from (x1, y1) to (x2, y2), in 1/256 pixel, as the renderer's unclipped
    // line0 does, when both ends are pixel centres one column apart and at most kMaxRows rows
    // apart; otherwise false, with nothing drawn.
    bool draw(StrokeLineRenderer& renderer, int x1, int y1, int x2, int y2);

private:
    struct Span
    {
        std::int16_t x;
        std::int16_t y;
        std::uint8_t length;
        bool vertical;
        std::uint32_t firstCover;
    };
    static constexpr std::uint32_t kUnknown = 0xFFFFFFFFu;
    // Spans [first, end) of `spans`, relative to the start's pixel.
    struct Shape
    {
        std::uint32_t first = kUnknown;
        std::uint32_t end = 0;
    };
    struct Table
    {
        double width = -1.0;
        // By direction (right, down) and then rows.
        std::array<std::vector<Shape>, 4> shapes;
        std::vector<Span> spans;
        std::vector<std::uint8_t> covers;
    };
    class Recorder;

    void record(const StrokeLineRenderer& renderer, Table& table, Shape& shape, int sx, int sy, int rows);

    std::array<Table, 4> m_tables;
    Table* m_table = nullptr;
    std::size_t m_nextTable = 0;
};

} // namespace ryn
