#pragma once
// The picture sizes PNG, JPEG, GIF and BMP data declare in their headers, read before anything is
// decoded: documents and image files come from other users, and a crafted header can ask a
// decoder for gigabytes.
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class wxImage;

namespace ulvo
{

// No gauge or icon draws a picture larger than this on either side.
constexpr std::uint32_t kMaxImageSide = 4096;

enum class ImageFormat
{
    Unknown,
    Png,
    Jpeg,
    Gif,
    Bmp,
};

struct ImageHeader
{
    ImageFormat format = ImageFormat::Unknown;
    // The largest frame a GIF declares; 0 when the header is cut short or names none.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// What the data's header declares; Unknown for data of any other kind.
ImageHeader readImageHeader(const std::uint8_t* data, std::size_t size);
// A known format whose every declared picture is 1 to kMaxImageSide pixels on each side.
bool imageHeaderAcceptable(const std::vector<std::uint8_t>& bytes);
// The picture in `bytes`, decoded only when its header is acceptable; else an invalid image. The
// toolkit's complaints stay quiet.
wxImage checkedImageFromBytes(const std::vector<std::uint8_t>& bytes);
// The picture in the file at `path`, read and decoded as above; an invalid image when the file
// cannot be read or is too large to hold a picture that passes.
wxImage checkedImageFromFile(const String& path);

} // namespace ulvo
