#pragma once
// Colours as red, green, blue and alpha components, and the text forms in which they are stored
// and typed: "#RRGGBB" or "#AARRGGBB", and "r, g, b" or "r, g, b, a".
#include <limits>
#include <type_traits>

#include "ulvo_string.h"

namespace ulvo
{

template<class T>
struct ColourRgba
{
    static constexpr T kOpaque = std::is_floating_point_v<T> ? T(1) : std::numeric_limits<T>::max();

    T red{};
    T green{};
    T blue{};
    T alpha = kOpaque;

    friend bool operator==(const ColourRgba&, const ColourRgba&) = default;

    // Upper-case hexadecimal, alpha first and only when the colour is not opaque.
    String toString() const;
    // Decimal, alpha last and only when the colour is not opaque.
    String toRgbText() const;
    // Three pairs (opaque) or four (alpha first) after "#"; `colour` is unchanged on failure.
    static bool fromHexText(const String& text, ColourRgba& colour);
    // The hexadecimal form, or three or four comma-separated decimal numbers, each kept as a byte;
    // with three numbers the alpha is kept. Numbers read before a bad one stay stored.
    static bool fromText(const String& text, ColourRgba& colour);
};

template<>
String ColourRgba<unsigned char>::toString() const;
template<>
String ColourRgba<unsigned char>::toRgbText() const;
template<>
bool ColourRgba<unsigned char>::fromHexText(const String& text, ColourRgba& colour);
template<>
bool ColourRgba<unsigned char>::fromText(const String& text, ColourRgba& colour);

} // namespace ulvo
