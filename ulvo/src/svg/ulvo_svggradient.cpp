/*
 * Collects a gradient's stops and attributes, then turns them into a colour table and a mapping
 * when finish runs. The linear and radial kinds differ only in the three corners they compute; the
 * shared step combines these with the transform and builds the table.
 */
#include "ulvo_svggradient.h"

#include "ulvo_svgnumber.h"

#include <algorithm>

namespace agg::svg
{

void gradient::add_stop(double offset, const rgba8& color)
{
    offset = std::clamp(offset, 0.0, 1.0);
    m_profile.add_color(offset, color);
    // A set, so stops at equal offsets count once in build_table, unlike in m_stopCount.
    m_offsets.insert(offset);
    m_lastColor = color;
    ++m_stopCount;
}

double gradient::number(const char* name, double fallback) const
{
    const std::string* value = attribute(name);
    return value ? read_leading_number(value->c_str()) : fallback;
}

const std::string* gradient::attribute(const char* name) const
{
    const auto found = m_attributes.find(name);
    return found == m_attributes.end() ? nullptr : &found->second;
}

void gradient::finish_with_corners(const double (&corners)[6])
{
    trans_affine mapping(-128.0, -128.0, 128.0, 128.0, corners);
    // The gradient's own transform acts after the corner mapping. The result replaces it, so a
    // second finish would apply the mapping twice.
    mapping *= m_transform;
    m_transform = mapping;
    build_table();
    m_finished = true;
}

void gradient::build_table()
{
    // AGG leaves the table unwritten below two distinct offsets: such a gradient is one colour.
    if (m_offsets.size() == 1)
    {
        // The same colour at both ends gives the table its two distinct offsets.
        m_profile.remove_all();
        m_profile.add_color(0.0, m_lastColor);
        m_profile.add_color(1.0, m_lastColor);
    }
    m_profile.build_lut();
}

void linear_gradient::finish()
{
    const double x1 = number("x1", -128.0);
    const double y1 = number("y1", -128.0);
    const double x2 = number("x2", 128.0);
    const double y2 = number("y2", -128.0);
    // The third corner is the axis turned by a right angle, keeping the square square: (0,0) to
    // (10,0) gives (10,10).
    const double corners[6] = {x1, y1, x2, y2, x2 - (y2 - y1), y2 + (x2 - x1)};
    finish_with_corners(corners);
}

std::unique_ptr<gradient> linear_gradient::clone() const
{
    return std::make_unique<linear_gradient>(*this);
}

void radial_gradient::finish()
{
    const double cx = number("cx", 0.0);
    const double cy = number("cy", 0.0);
    const double r = number("r", 100.0);
    // Three corners of the square around the circle, so gradient radius 128 lands on r.
    const double corners[6] = {cx - r, cy - r, cx + r, cy - r, cx + r, cy + r};
    finish_with_corners(corners);
}

std::unique_ptr<gradient> radial_gradient::clone() const
{
    return std::make_unique<radial_gradient>(*this);
}

} // namespace agg::svg
