#include "ulvo_gui_wx_columnlinecover.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ulvo::gui::wx
{

namespace
{

// Cairo takes coordinates to a 256th of a pixel: ink this much inside stays inside.
constexpr double kCoverMargin = 1.0 / 64;
// Turns this close to the miter limit may go either way in cairo's sums.
constexpr double kLimitSlack = 1e-6;

// Per pixel column, the stretches of rows that uprights spanning the whole column cover.
class UprightCover
{
public:
    UprightCover(const std::vector<ChartUpright>& uprights, double half)
    {
        std::vector<Span> spans;
        for (const ChartUpright& upright : uprights)
        {
            if (!std::isfinite(upright.x) || !(upright.top < upright.bottom))
                continue;
            const auto first = std::int64_t(std::ceil(upright.x - half));
            const auto last = std::int64_t(std::floor(upright.x + half)) - 1;
            for (std::int64_t column = first; column <= last; ++column)
                spans.push_back({column, upright.top, upright.bottom});
        }
        std::sort(spans.begin(), spans.end(),
                  [](const Span& a, const Span& b)
                  { return a.column != b.column ? a.column < b.column : a.top < b.top; });
        for (const Span& span : spans)
        {
            if (!m_spans.empty() && m_spans.back().column == span.column && span.top <= m_spans.back().bottom)
                m_spans.back().bottom = std::max(m_spans.back().bottom, span.bottom);
            else
                m_spans.push_back(span);
        }
    }

    // Whether rows [top, bottom] of columns [first, last] are covered.
    bool covers(std::int64_t first, std::int64_t last, double top, double bottom) const
    {
        auto span = std::lower_bound(m_spans.begin(), m_spans.end(), first,
                                     [](const Span& a, std::int64_t column) { return a.column < column; });
        for (std::int64_t column = first; column <= last; ++column)
        {
            bool covered = false;
            for (; span != m_spans.end() && span->column == column; ++span)
                covered = covered || (span->top <= top && span->bottom >= bottom);
            if (!covered)
                return false;
        }
        return true;
    }

private:
    struct Span
    {
        std::int64_t column;
        double top;
        double bottom;
    };
    std::vector<Span> m_spans;
};

// How far a piece's ink reaches past its points: half the width, or a miter's tip at a turn.
double pieceReach(const wxPoint2DDouble* points, std::size_t count, double half, double miterLimit)
{
    double reach = half;
    for (std::size_t i = 1; i + 1 < count; ++i)
    {
        const wxPoint2DDouble in = points[i] - points[i - 1];
        const wxPoint2DDouble out = points[i + 1] - points[i];
        const double lengths = in.GetVectorLength() * out.GetVectorLength();
        if (!(lengths > 0))
            return miterLimit * half;
        // A miter reaches half a width over the sine of half the angle between the segments; one
        // longer than the limit is cut to a bevel, which stays within half a width.
        const double cosine = (in.m_x * out.m_x + in.m_y * out.m_y) / lengths;
        const double sineOfHalf = std::sqrt(std::max(0.0, (1 + cosine) / 2));
        if (sineOfHalf * miterLimit * (1 + kLimitSlack) >= 1)
            reach = std::max(reach, half / sineOfHalf);
    }
    return reach;
}

bool pieceCovered(const UprightCover& cover, const wxPoint2DDouble* points, std::size_t count, double half,
                  double miterLimit)
{
    double left = INFINITY;
    double right = -INFINITY;
    double top = INFINITY;
    double bottom = -INFINITY;
    for (std::size_t i = 0; i < count; ++i)
    {
        left = std::min(left, points[i].m_x);
        right = std::max(right, points[i].m_x);
        top = std::min(top, points[i].m_y);
        bottom = std::max(bottom, points[i].m_y);
    }
    const double reach = pieceReach(points, count, half, miterLimit) + kCoverMargin;
    if (!std::isfinite(left - right - top - bottom - reach))
        return false;
    return cover.covers(std::int64_t(std::floor(left - reach)), std::int64_t(std::floor(right + reach)),
                        top - reach, bottom + reach);
}

} // namespace

ChartColumnLine withoutCoveredPieces(const ChartColumnLine& line, double width, double miterLimit)
{
    ChartColumnLine shown;
    shown.uprights = line.uprights;
    shown.joins = line.joins;
    shown.startsInBand = line.startsInBand;
    shown.endsInBand = line.endsInBand;
    const UprightCover cover(line.uprights, width / 2);
    std::size_t begin = 0;
    for (const std::size_t end : line.pieceEnds)
    {
        const wxPoint2DDouble* piece = line.points.data() + begin;
        if (!pieceCovered(cover, piece, end - begin, width / 2, std::max(1.0, miterLimit)))
        {
            shown.points.insert(shown.points.end(), piece, piece + (end - begin));
            shown.pieceEnds.push_back(shown.points.size());
        }
        begin = end;
    }
    return shown;
}

} // namespace ulvo::gui::wx
