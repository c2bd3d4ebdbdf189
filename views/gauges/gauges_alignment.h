#pragma once
// Where a picture sits in its gauge: a horizontal and a vertical alignment packed in one byte
// (bits 0-1 and 2-3), archived as two letters such as "CC" or "RB".
#include "ulvo_string.h"

#include <wx/gdicmn.h>

#include <cstdint>

namespace ulvo
{
class Archive;
}

namespace ryn::Alignment
{

// 0 left or top, 1 centre, 2 right or bottom; 3 means nothing and is passed over.
enum Value : std::uint8_t
{
    Left = 0,
    Top = 0,
    Centre = 1,
    Right = 2,
    Bottom = 2,
};

Value horizontal(std::uint8_t packed);
Value vertical(std::uint8_t packed);
std::uint8_t withHorizontal(std::uint8_t packed, Value value);
std::uint8_t withVertical(std::uint8_t packed, Value value);

// Upper case; a field holding 3 gives no letter.
ulvo::String toText(std::uint8_t packed);
// Either case; anything unknown reads as left or top, and a one-letter text as top.
std::uint8_t fromText(const ulvo::String& text);
// The text value "align"; a missing or empty one reads as `defaultValue`.
void archive(ulvo::Archive& archive, std::uint8_t& packed, std::uint8_t defaultValue);
// `rect` of unchanged size moved into `frame`; a larger rectangle gets a negative offset.
wxRect placeRect(std::uint8_t packed, const wxRect& rect, const wxRect& frame);

} // namespace ryn::Alignment
