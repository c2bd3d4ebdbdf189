/*
 * Packs a horizontal and a vertical alignment into one byte, turns that byte into letters and back
 * for the archive, and uses it to place a rectangle in a frame. The text and placement functions
 * read the byte through horizontal and vertical, and fromText builds it with withHorizontal and
 * withVertical, so the bit layout is known to those four alone.
 */
#include "gauges_alignment.h"

#include "ulvo_archive.h"

namespace ryn::Alignment
{

namespace
{

constexpr std::uint8_t kFieldMask = 3;
constexpr int kVerticalShift = 2;

// The position along one axis; field value 3 keeps `current`.
int placedAlong(std::uint8_t field, int current, int frameStart, int frameLength, int length)
{
    switch (field)
    {
    case Left:
        return frameStart;
    // The difference may be negative: a length of 120 in a frame of 100 starting at 10 gives 10 +
    // (-20) / 2 = 0, an equal overhang on both sides.
    case Centre:
        return frameStart + (frameLength - length) / 2;
    case Right:
        return frameStart + frameLength - length;
    default:
        return current;
    }
}

} // namespace

Value horizontal(std::uint8_t packed)
{
    return static_cast<Value>(packed & kFieldMask);
}

Value vertical(std::uint8_t packed)
{
    return static_cast<Value>((packed >> kVerticalShift) & kFieldMask);
}

// The old field is cleared first and the value masked, so the vertical bits are kept whatever is
// passed.
std::uint8_t withHorizontal(std::uint8_t packed, Value value)
{
    return static_cast<std::uint8_t>((packed & ~kFieldMask) | (value & kFieldMask));
}

std::uint8_t withVertical(std::uint8_t packed, Value value)
{
    return static_cast<std::uint8_t>((packed & ~(kFieldMask << kVerticalShift)) |
                                     ((value & kFieldMask) << kVerticalShift));
}

ulvo::String toText(std::uint8_t packed)
{
    // Indexed by field value: packed 9 holds 1 in the low field and 2 in the next, which gives
    // "CB".
    static constexpr wchar_t kHorizontal[] = L"LCR";
    static constexpr wchar_t kVertical[] = L"TCB";
    ulvo::String text;
    if (const std::uint8_t field = horizontal(packed); field < 3)
        text += kHorizontal[field];
    if (const std::uint8_t field = vertical(packed); field < 3)
        text += kVertical[field];
    return text;
}

std::uint8_t fromText(const ulvo::String& text)
{
    // Zero already means left and top, so only the other letters need a case.
    std::uint8_t packed = 0;
    if (text.empty())
        return packed;
    switch (static_cast<wchar_t>(text[0]))
    {
    case L'C':
    case L'c':
        packed = withHorizontal(packed, Centre);
        break;
    case L'R':
    case L'r':
        packed = withHorizontal(packed, Right);
        break;
    default:
        break;
    }
    if (text.length() < 2)
        return packed;
    switch (static_cast<wchar_t>(text[1]))
    {
    case L'C':
    case L'c':
        return withVertical(packed, Centre);
    case L'B':
    case L'b':
        return withVertical(packed, Bottom);
    default:
        return packed;
    }
}

void archive(ulvo::Archive& archive, std::uint8_t& packed, std::uint8_t defaultValue)
{
    if (!archive.isLoading())
    {
        ulvo::String text = toText(packed);
        archive.namedValue(L"align", text);
        return;
    }
    ulvo::String text;
    archive.namedValue(L"align", text);
    packed = text.empty() ? defaultValue : fromText(text);
}

wxRect placeRect(std::uint8_t packed, const wxRect& rect, const wxRect& frame)
{
    wxRect placed = rect;
    placed.x = placedAlong(horizontal(packed), rect.x, frame.x, frame.width, rect.width);
    placed.y = placedAlong(vertical(packed), rect.y, frame.y, frame.height, rect.height);
    return placed;
}

} // namespace ryn::Alignment
