/*
 * Labels and ticks a row of count - 1 equal intervals. setCount() splits that number into prime
 * factors, from which both the label steps and the minor tick spacing are built, so that steps can
 * land on the last position. In draw(), drawLabels() fills m_labelledPositions and m_labelRects,
 * and drawTicks() then reads the positions to tell major ticks from minor ones; the order of the
 * two matters.
 */
#include "ulvo_gui_wx_categoryaxisrenderer.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_pixellines.h"
#include "ulvo_gui_wx_textcache.h"

#include <wx/dc.h>

#include <algorithm>
#include <cstdlib>

namespace ulvo::gui::wx
{

void CategoryAxisRenderer::setCount(int count)
{
    m_count = count;
    m_factors.clear();
    // Trial division yields the primes in ascending order. For count 13, 12 splits into 2, 2 and
    // 3, and the initial step is the product of all but the largest, 4. A prime number of
    // intervals gives a step that reaches only the two ends.
    int rest = count - 1;
    for (int divisor = 2; rest > 1 && divisor * divisor <= rest;)
    {
        if (rest % divisor == 0)
        {
            m_factors.push_back(divisor);
            rest /= divisor;
        }
        else
            ++divisor;
    }
    if (rest > 1)
        m_factors.push_back(rest);
    if (m_factors.empty())
        m_initialStep = 1;
    else if (m_factors.size() == 1)
        m_initialStep = m_factors.front();
    else
    {
        m_initialStep = 1;
        for (size_t i = 0; i + 1 < m_factors.size(); ++i)
            m_initialStep *= m_factors[i];
    }
}

void CategoryAxisRenderer::draw(wxDC& dc, const wxRect& axis)
{
    // Every position is a fraction of count - 1 intervals.
    if (m_count < 2)
        return;
    drawLabels(dc, axis);
    drawTicks(dc, axis);
}

wxPoint CategoryAxisRenderer::anchor(const wxRect& axis, int index) const
{
    // At least one interval is needed here, which draw() ensures. Multiplying before dividing
    // keeps rounding from adding up: width 100 over 3 intervals gives offsets 0, 33, 66 and 100.
    const int n = m_count - 1;
    if (m_style.horizontal)
        return {axis.x + index * axis.width / n, m_style.flipped ? axis.y - 1 : axis.y + axis.height};
    return {m_style.flipped ? axis.x + axis.width : axis.x - 1,
            axis.y + axis.height - 1 - index * axis.height / n};
}

wxPoint CategoryAxisRenderer::tickVector(int length) const
{
    const int t = m_style.flipped ? -(length + 1) : length + 1;
    return m_style.horizontal ? wxPoint(0, t) : wxPoint(t, 0);
}

wxRect CategoryAxisRenderer::labelRect(const wxRect& axis, int index, const wxSize& extent) const
{
    const int n = m_count - 1;
    const int gap = m_style.labelGap;
    const int major = m_style.majorTickLength;
    // The rectangle includes the gap on both sides, so a 30 by 12 text with gap 2 takes 34 by 16,
    // and drawLabelAt() adds the gap back to find the text's corner.
    const int w = extent.x + 2 * gap;
    const int h = extent.y + 2 * gap;
    if (m_style.horizontal)
        return {axis.x + index * axis.width / n - w / 2,
                m_style.flipped ? axis.y - major - h : axis.y + axis.height + major - 1, w, h};
    return {m_style.flipped ? axis.x + axis.width + major - 1 : axis.x - major - w,
            axis.y + axis.height - 1 - index * axis.height / n + h / 2, w, h};
}

bool CategoryAxisRenderer::fits(const wxRect& rect) const
{
    return std::none_of(m_labelRects.begin(), m_labelRects.end(),
                        [&rect](const wxRect& drawn) { return drawn.Intersects(rect); });
}

bool CategoryAxisRenderer::isLabelled(int index) const
{
    return std::find(m_labelledPositions.begin(), m_labelledPositions.end(), index) !=
           m_labelledPositions.end();
}

bool CategoryAxisRenderer::placeLabel(wxDC& dc, const wxRect& axis, int index, wxRect& rect)
{
    // The text stays in m_label for drawLabelAt(), which must follow before another label is
    // placed.
    m_label = m_labelProvider(index);
    rect = labelRect(axis, index, TextCache::shared().extent(dc, m_label));
    return fits(rect);
}

void CategoryAxisRenderer::drawLabelAt(wxDC& dc, int index, const wxRect& rect)
{
    m_labelledPositions.push_back(index);
    m_labelRects.push_back(rect);
    TextCache::shared().draw(dc, m_label, rect.x + m_style.labelGap, rect.y + m_style.labelGap);
}

bool CategoryAxisRenderer::stepFits(wxDC& dc, const wxRect& axis, int step)
{
    // Candidates are compared only with labels already drawn, not with each other; drawLabels()
    // therefore places each one again before drawing it.
    wxRect rect;
    for (int i = 0; i < m_count; i += step)
        if (!isLabelled(i) && !placeLabel(dc, axis, i, rect))
            return false;
    return true;
}

void CategoryAxisRenderer::drawLabels(wxDC& dc, const wxRect& axis)
{
    m_labelRects.clear();
    m_labelledPositions.clear();
    if (!m_labelProvider)
        return;
    wxRect rect;
    placeLabel(dc, axis, 0, rect);
    drawLabelAt(dc, 0, rect);
    // When the last label would overlap the first, the first remains the only one, and the other
    // positions get minor ticks.
    if (!placeLabel(dc, axis, m_count - 1, rect))
        return;
    drawLabelAt(dc, m_count - 1, rect);

    m_workingFactors = m_factors;
    int step = m_initialStep;
    int last = m_workingFactors.empty() ? 1 : m_workingFactors.back();
    if (step == 0)
        return;
    for (;;)
    {
        // A step that fails is scaled up before the next factor divides it. With 12 intervals, the
        // steps tried while none fits are 4, 4, 6, 6 and finally 1.
        if (!stepFits(dc, axis, step))
            step *= last;
        else
            for (int i = 0; i < m_count; i += step)
                if (!isLabelled(i) && placeLabel(dc, axis, i, rect))
                    drawLabelAt(dc, i, rect);
        if (m_workingFactors.empty())
        {
            if (step <= 1)
                return;
            step = 1;
            last = 1;
        }
        else
        {
            last = m_workingFactors.back();
            m_workingFactors.pop_back();
            step /= last;
            // Integer division gives 0 once the step is smaller than the factor, as in 1 / 2; the
            // loops over positions would never advance with it.
            if (step == 0)
                return;
        }
    }
}

void CategoryAxisRenderer::drawTicks(wxDC& dc, const wxRect& axis)
{
    const wxColour colour = toWxColour(m_style.tickColour.colour());
    const wxPoint major = tickVector(m_style.majorTickLength);
    for (int index : m_labelledPositions)
    {
        const wxPoint from = anchor(axis, index);
        drawPixelLine(dc, from, from + major, colour);
    }
    int minorStep = 1;
    const wxPoint origin = anchor(axis, 0);
    // Widens the spacing until neighbouring ticks lie more than one pixel apart. For 12 intervals
    // on a width of 10, steps 1 and 2 give offsets 0 and 1, so step 4 with offset 3 is used.
    // Products of the factors divide the interval count, so the last position is still reached.
    for (int factor : m_factors)
    {
        const wxPoint at = anchor(axis, minorStep);
        if (std::abs(at.x - origin.x) + std::abs(at.y - origin.y) > 1)
            break;
        minorStep *= factor;
    }
    const wxPoint minor = tickVector(m_style.minorTickLength);
    for (int i = 0; i < m_count; i += minorStep)
    {
        if (isLabelled(i))
            continue;
        const wxPoint from = anchor(axis, i);
        drawPixelLine(dc, from, from + minor, colour);
    }
}

} // namespace ulvo::gui::wx
