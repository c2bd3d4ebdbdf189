/*
 * Turns the colour and opacity text of SVG attributes into AGG colours and alpha bytes. The prefix
 * of the text picks the reader: hex digits, a channel list shared by the two function forms, the
 * transparent keyword, or a search of a sorted name table. The hex and channel readers put up with
 * malformed text and fill in zeros, while an unknown name throws. Nothing is remembered between
 * calls, since the table is constant.
 */
#include "ulvo_svgcolours.h"

#include "ulvo_svgexception.h"
#include "ulvo_svgnumber.h"

#include <algorithm>
#include <cstring>

namespace agg::svg
{

namespace
{

struct NamedSvgColour
{
    // The longest keyword, "lightgoldenrodyellow", has 20 characters and needs 21 with its NUL.
    // The length limit in findSvgColourName follows this size, so change both together.
    char name[22];
    int8u r, g, b, a;
};

// The colour keywords of SVG 1.1, sorted byte-wise for bisection.
constexpr NamedSvgColour kSvgColourNames[] = {
    {"aliceblue", 240, 248, 255, 255},
    {"antiquewhite", 250, 235, 215, 255},
    {"aqua", 0, 255, 255, 255},
    {"aquamarine", 127, 255, 212, 255},
    {"azure", 240, 255, 255, 255},
    {"beige", 245, 245, 220, 255},
    {"bisque", 255, 228, 196, 255},
    {"black", 0, 0, 0, 255},
    {"blanchedalmond", 255, 235, 205, 255},
    {"blue", 0, 0, 255, 255},
    {"blueviolet", 138, 43, 226, 255},
    {"brown", 165, 42, 42, 255},
    {"burlywood", 222, 184, 135, 255},
    {"cadetblue", 95, 158, 160, 255},
    {"chartreuse", 127, 255, 0, 255},
    {"chocolate", 210, 105, 30, 255},
    {"coral", 255, 127, 80, 255},
    {"cornflowerblue", 100, 149, 237, 255},
    {"cornsilk", 255, 248, 220, 255},
    {"crimson", 220, 20, 60, 255},
    {"cyan", 0, 255, 255, 255},
    {"darkblue", 0, 0, 139, 255},
    {"darkcyan", 0, 139, 139, 255},
    {"darkgoldenrod", 184, 134, 11, 255},
    {"darkgray", 169, 169, 169, 255},
    {"darkgreen", 0, 100, 0, 255},
    {"darkgrey", 169, 169, 169, 255},
    {"darkkhaki", 189, 183, 107, 255},
    {"darkmagenta", 139, 0, 139, 255},
    {"darkolivegreen", 85, 107, 47, 255},
    {"darkorange", 255, 140, 0, 255},
    {"darkorchid", 153, 50, 204, 255},
    {"darkred", 139, 0, 0, 255},
    {"darksalmon", 233, 150, 122, 255},
    {"darkseagreen", 143, 188, 143, 255},
    {"darkslateblue", 72, 61, 139, 255},
    {"darkslategray", 47, 79, 79, 255},
    {"darkslategrey", 47, 79, 79, 255},
    {"darkturquoise", 0, 206, 209, 255},
    {"darkviolet", 148, 0, 211, 255},
    {"deeppink", 255, 20, 147, 255},
    {"deepskyblue", 0, 191, 255, 255},
    {"dimgray", 105, 105, 105, 255},
    {"dimgrey", 105, 105, 105, 255},
    {"dodgerblue", 30, 144, 255, 255},
    {"firebrick", 178, 34, 34, 255},
    {"floralwhite", 255, 250, 240, 255},
    {"forestgreen", 34, 139, 34, 255},
    {"fuchsia", 255, 0, 255, 255},
    {"gainsboro", 220, 220, 220, 255},
    {"ghostwhite", 248, 248, 255, 255},
    {"gold", 255, 215, 0, 255},
    {"goldenrod", 218, 165, 32, 255},
    {"gray", 128, 128, 128, 255},
    {"green", 0, 128, 0, 255},
    {"greenyellow", 173, 255, 47, 255},
    {"grey", 128, 128, 128, 255},
    {"honeydew", 240, 255, 240, 255},
    {"hotpink", 255, 105, 180, 255},
    {"indianred", 205, 92, 92, 255},
    {"indigo", 75, 0, 130, 255},
    {"ivory", 255, 255, 240, 255},
    {"khaki", 240, 230, 140, 255},
    {"lavender", 230, 230, 250, 255},
    {"lavenderblush", 255, 240, 245, 255},
    {"lawngreen", 124, 252, 0, 255},
    {"lemonchiffon", 255, 250, 205, 255},
    {"lightblue", 173, 216, 230, 255},
    {"lightcoral", 240, 128, 128, 255},
    {"lightcyan", 224, 255, 255, 255},
    {"lightgoldenrodyellow", 250, 250, 210, 255},
    {"lightgray", 211, 211, 211, 255},
    {"lightgreen", 144, 238, 144, 255},
    {"lightgrey", 211, 211, 211, 255},
    {"lightpink", 255, 182, 193, 255},
    {"lightsalmon", 255, 160, 122, 255},
    {"lightseagreen", 32, 178, 170, 255},
    {"lightskyblue", 135, 206, 250, 255},
    {"lightslategray", 119, 136, 153, 255},
    {"lightslategrey", 119, 136, 153, 255},
    {"lightsteelblue", 176, 196, 222, 255},
    {"lightyellow", 255, 255, 224, 255},
    {"lime", 0, 255, 0, 255},
    {"limegreen", 50, 205, 50, 255},
    {"linen", 250, 240, 230, 255},
    {"magenta", 255, 0, 255, 255},
    {"maroon", 128, 0, 0, 255},
    {"mediumaquamarine", 102, 205, 170, 255},
    {"mediumblue", 0, 0, 205, 255},
    {"mediumorchid", 186, 85, 211, 255},
    {"mediumpurple", 147, 112, 219, 255},
    {"mediumseagreen", 60, 179, 113, 255},
    {"mediumslateblue", 123, 104, 238, 255},
    {"mediumspringgreen", 0, 250, 154, 255},
    {"mediumturquoise", 72, 209, 204, 255},
    {"mediumvioletred", 199, 21, 133, 255},
    {"midnightblue", 25, 25, 112, 255},
    {"mintcream", 245, 255, 250, 255},
    {"mistyrose", 255, 228, 225, 255},
    {"moccasin", 255, 228, 181, 255},
    {"navajowhite", 255, 222, 173, 255},
    {"navy", 0, 0, 128, 255},
    {"oldlace", 253, 245, 230, 255},
    {"olive", 128, 128, 0, 255},
    {"olivedrab", 107, 142, 35, 255},
    {"orange", 255, 165, 0, 255},
    {"orangered", 255, 69, 0, 255},
    {"orchid", 218, 112, 214, 255},
    {"palegoldenrod", 238, 232, 170, 255},
    {"palegreen", 152, 251, 152, 255},
    {"paleturquoise", 175, 238, 238, 255},
    {"palevioletred", 219, 112, 147, 255},
    {"papayawhip", 255, 239, 213, 255},
    {"peachpuff", 255, 218, 185, 255},
    {"peru", 205, 133, 63, 255},
    {"pink", 255, 192, 203, 255},
    {"plum", 221, 160, 221, 255},
    {"powderblue", 176, 224, 230, 255},
    {"purple", 128, 0, 128, 255},
    {"red", 255, 0, 0, 255},
    {"rosybrown", 188, 143, 143, 255},
    {"royalblue", 65, 105, 225, 255},
    {"saddlebrown", 139, 69, 19, 255},
    {"salmon", 250, 128, 114, 255},
    {"sandybrown", 244, 164, 96, 255},
    {"seagreen", 46, 139, 87, 255},
    {"seashell", 255, 245, 238, 255},
    {"sienna", 160, 82, 45, 255},
    {"silver", 192, 192, 192, 255},
    {"skyblue", 135, 206, 235, 255},
    {"slateblue", 106, 90, 205, 255},
    {"slategray", 112, 128, 144, 255},
    {"slategrey", 112, 128, 144, 255},
    {"snow", 255, 250, 250, 255},
    {"springgreen", 0, 255, 127, 255},
    {"steelblue", 70, 130, 180, 255},
    {"tan", 210, 180, 140, 255},
    {"teal", 0, 128, 128, 255},
    {"thistle", 216, 191, 216, 255},
    {"tomato", 255, 99, 71, 255},
    {"turquoise", 64, 224, 208, 255},
    {"violet", 238, 130, 238, 255},
    {"wheat", 245, 222, 179, 255},
    {"white", 255, 255, 255, 255},
    {"whitesmoke", 245, 245, 245, 255},
    {"yellow", 255, 255, 0, 255},
    {"yellowgreen", 154, 205, 50, 255},
    {"zzzzzzzzzzz", 0, 0, 0, 0},
};

// Decides where the digit loop of parseSvgHexColour ends, so svgHexValue only meets characters it
// can convert.
bool isSvgHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int svgHexValue(char c)
{
    // In ASCII the digits sort below the letters, and setting bit 0x20 folds upper case onto
    // lower: 'B' (0x42) becomes 'b' (0x62), giving 98 - 97 + 10 = 11.
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Reads the digits after '#', with no error path: reading ends at the first character that is not
// a hex digit, and no digits at all gives opaque black.
rgba8 parseSvgHexColour(const char* digits)
{
    // Six digits and the NUL. It is declared outside the branch because `digits` may point into it
    // until the function returns.
    char doubled[7];
    if (std::strlen(digits) == 3)
    {
        for (int i = 0; i < 3; ++i)
        {
            // Each short digit stands for a pair, so "f80" is read as "ff8800", which is 255, 136,
            // 0.
            doubled[2 * i] = doubled[2 * i + 1] = digits[i];
        }
        doubled[6] = '\0';
        digits = doubled;
    }
    std::uint32_t value = 0;
    for (; isSvgHexDigit(*digits); ++digits)
    {
        // The unsigned type makes surplus digits wrap harmlessly: they push the earlier ones out
        // at the top, and only the low 24 bits are used below.
        value = value * 16 + static_cast<std::uint32_t>(svgHexValue(*digits));
    }
    return rgba8((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, 255);
}

// Covers each character read_number can start on. A match is no promise of a number, as a lone
// sign or point is refused there.
bool startsSvgNumber(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
}

int8u svgChannelByte(double value)
{
    // Clamping comes first so that the cast cannot overflow: 1.0 gives 255.5, cut to 255. Adding
    // 0.5 makes the cut a rounding, so 0.5 gives 128.
    return static_cast<int8u>(std::clamp(value, 0.0, 1.0) * 255.0 + 0.5);
}

// "rgb(" or "rgba(" with `count` numbers from `p`; numbers missing before ")" or the end are 0.
rgba8 parseSvgFunctionColour(const char* p, int count)
{
    // Channels are held on a 0..1 scale. The opaque alpha set here survives only when `count` is
    // 3; with 4, the loop writes that entry too.
    double channels[4] = {0, 0, 0, 1};
    const char* end = p + std::strlen(p);
    for (int i = 0; i < count; ++i)
    {
        // Commas, blanks and any other text between numbers are passed over alike. The scan stays
        // on ")" without passing it, so every channel still to come finds it again and becomes 0.
        while (p != end && *p != ')' && !startsSvgNumber(*p))
        {
            ++p;
        }
        double value = 0;
        const char* stop = p;
        // The first two tests must precede the read, so that read_number is tried only where a
        // number may start. It throws by itself for a number too large to be finite.
        if (p == end || *p == ')' || !read_number(p, end, value, stop))
        {
            channels[i] = 0;
            // A sign or point that starts no number is stepped over, or the next channel would
            // trip on it again: in "-,5,6" the first channel is 0 and the others still read 5 and
            // 6.
            p = p == end || *p == ')' ? p : p + 1;
            continue;
        }
        p = stop;
        // The percent sign is only looked at here; the skipping loop of the next channel moves
        // past it.
        if (p != end && *p == '%')
        {
            channels[i] = value * 0.01;
        }
        else
        {
            // Plain colour numbers run to 255 but alpha already runs to 1: 51 becomes 0.2, and an
            // alpha of 0.2 stays as it is. Values outside the range are clamped when the bytes are
            // made.
            channels[i] = i < 3 ? value / 255.0 : value;
        }
    }
    return rgba8(svgChannelByte(channels[0]), svgChannelByte(channels[1]), svgChannelByte(channels[2]),
                 svgChannelByte(channels[3]));
}

// Matches the whole name exactly, so case and trailing blanks count.
rgba8 findSvgColourName(const char* name)
{
    // A longer name cannot fit a row, so it goes straight to the error.
    if (std::strlen(name) <= 21)
    {
        // The comparison must order bytes just as the table is sorted; a row added out of order
        // could make other names unfindable.
        const auto found = std::lower_bound(std::begin(kSvgColourNames), std::end(kSvgColourNames), name,
                                            [](const NamedSvgColour& row, const char* key)
                                            { return std::strcmp(row.name, key) < 0; });
        // The bisection yields the first row not below the name, which need not be equal: "blu"
        // lands on "blue" and is refused here.
        if (found != std::end(kSvgColourNames) && std::strcmp(found->name, name) == 0)
        {
            return rgba8(found->r, found->g, found->b, found->a);
        }
    }
    // The exception formats the name into its own buffer, so the caller's text may be gone when
    // the message is read.
    throw exception("parse_color: Invalid color name '%s'", name);
}

} // namespace

int8u opacity_to_alpha(double opacity)
{
    // Both limits are dealt with before scaling, which keeps the product within what a byte can
    // hold.
    if (opacity < 0.0)
    {
        return 0;
    }
    if (opacity > 1.0)
    {
        return 255;
    }
    // Rounds to the nearest step: 0.5 scales to 127.5 and gives 128.
    return static_cast<int8u>(uround(opacity * 255.0));
}

// Needs a NUL-terminated string. Keywords and function names are compared in lower case only.
rgba8 parse_color(const char* text)
{
    // Only the space character is skipped, not tabs or line breaks.
    while (*text == ' ')
    {
        ++text;
    }
    if (*text == '#')
    {
        return parseSvgHexColour(text + 1);
    }
    // The bracket is part of the comparison, so "rgba(" cannot match here. The pointer passed on
    // is already beyond it.
    if (std::strncmp(text, "rgb(", 4) == 0)
    {
        return parseSvgFunctionColour(text + 4, 3);
    }
    if (std::strncmp(text, "rgba(", 5) == 0)
    {
        return parseSvgFunctionColour(text + 5, 4);
    }
    if (std::strcmp(text, "none") == 0)
    {
        // Black with zero alpha, so the result is an ordinary colour that paints nothing when
        // blended.
        return rgba8(0, 0, 0, 0);
    }
    return findSvgColourName(text);
}

} // namespace agg::svg
