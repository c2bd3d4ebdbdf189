#include "ulvo_base64.h"

#include "ulvo_exception.h"

namespace ulvo
{

namespace
{

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::uint8_t base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<std::uint8_t>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<std::uint8_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0' + 52);
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    throw Exception("bad Base64 sequence");
}

// Decodes four characters into `out`; returns the number of bytes written (1, 2 or 3).
std::size_t decodeQuad(const char* quad, std::uint8_t* out)
{
    const bool lastPadded = quad[3] == '=';
    const bool twoPadded = lastPadded && quad[2] == '=';
    const std::uint8_t p = base64Value(quad[0]);
    const std::uint8_t q = base64Value(quad[1]);
    const std::uint8_t r = twoPadded ? 0 : base64Value(quad[2]);
    const std::uint8_t s = lastPadded ? 0 : base64Value(quad[3]);
    out[0] = static_cast<std::uint8_t>(p << 2 | q >> 4);
    if (twoPadded)
        return 1;
    out[1] = static_cast<std::uint8_t>(q << 4 | r >> 2);
    if (lastPadded)
        return 2;
    out[2] = static_cast<std::uint8_t>(r << 6 | s);
    return 3;
}

template<class Buffer>
void decodeInto(const char* text, std::size_t length, Buffer& output)
{
    output.resize(0);
    output.resize(length);
    std::size_t produced = 0;
    try
    {
        std::size_t i = 0;
        for (; i + 4 <= length; i += 4)
            produced += decodeQuad(text + i, output.data() + produced);
        if (i < length)
            throw Exception("bad Base64 sequence");
    }
    catch (...)
    {
        output.resize(produced);
        throw;
    }
    output.resize(produced);
}

} // namespace

void base64Encode(const void* data, std::size_t length, char* output)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (; length >= 3; bytes += 3, length -= 3, output += 4)
    {
        output[0] = kAlphabet[bytes[0] >> 2];
        output[1] = kAlphabet[(bytes[0] & 3) << 4 | bytes[1] >> 4];
        output[2] = kAlphabet[(bytes[1] & 15) << 2 | bytes[2] >> 6];
        output[3] = kAlphabet[bytes[2] & 63];
    }
    if (length == 0)
        return;
    const std::uint8_t second = length == 2 ? bytes[1] : 0;
    output[0] = kAlphabet[bytes[0] >> 2];
    output[1] = kAlphabet[(bytes[0] & 3) << 4 | second >> 4];
    output[2] = length == 2 ? kAlphabet[(second & 15) << 2] : '=';
    output[3] = '=';
}

std::string base64Encode(const void* data, std::size_t length)
{
    std::string text(base64EncodedLength(length), '\0');
    base64Encode(data, length, text.data());
    return text;
}

void base64Encode(const void* data, std::size_t length, cbuffer<std::uint8_t>& output)
{
    output.resize(base64EncodedLength(length));
    base64Encode(data, length, reinterpret_cast<char*>(output.data()));
}

void base64Decode(const char* text, std::size_t length, std::vector<std::uint8_t>& output)
{
    decodeInto(text, length, output);
}

void base64Decode(const char* text, std::size_t length, cbuffer<std::uint8_t>& output)
{
    decodeInto(text, length, output);
}

} // namespace ulvo
