#pragma once
// A pen of the background's steps, compared and kept by value where a wxPen cannot be.
#include <wx/colour.h>
#include <wx/pen.h>

#include <array>
#include <cstdint>

namespace ryn
{

// A pen of the background's steps: none, solid, or dashed in one on and off length.
struct BackdropPen
{
    std::uint32_t rgba = 0;
    int width = 1;
    bool visible = false;
    int dashCount = 0;
    std::array<wxDash, 2> dashes{};

    static BackdropPen none() { return {}; }
    static BackdropPen solid(const wxColour& colour, int width = 1);
    static BackdropPen dashed(const wxColour& colour, wxDash on, wxDash off);
    // The pen points at `storage` for its dashes: it must outlive the pen's use.
    wxPen make(std::array<wxDash, 2>& storage) const;

    friend bool operator==(const BackdropPen&, const BackdropPen&) = default;
};

} // namespace ryn
