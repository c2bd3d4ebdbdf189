#pragma once
// Whether two pictures have the same size and the same pixels.
#include <wx/image.h>

#include <algorithm>
#include <cstddef>

namespace ulvo::testing
{

inline bool samePixels(const wxImage& a, const wxImage& b)
{
    const std::size_t bytes = static_cast<std::size_t>(a.GetWidth()) * a.GetHeight() * 3;
    return a.GetSize() == b.GetSize() && std::equal(a.GetData(), a.GetData() + bytes, b.GetData());
}

} // namespace ulvo::testing
