/*
 * Turns bytes into Base64 text and back. Both directions run a fast loop over whole groups and
 * treat the odd case apart: the encoder pads one or two left-over bytes, and the decoder hands a
 * group that fails the table lookup to a slower padding check. The string and buffer encoders size
 * their target and then call the raw-pointer one, while both decoders share one template that
 * trims its output to what was decoded.
 */
#include "ulvo_base64.h"

#include "ulvo_exception.h"

namespace ulvo
{

namespace
{

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each character's six bits already shifted into their place in the group's 24 bits, per
// position; characters outside the alphabet (and "=") set bit 24 in every table.
struct Base64DecodeTables
{
    // The first index is the character's position in its group. 'B' has the value 1, so it is
    // stored as 1 << 18 for position 0 and as 1 for position 3.
    std::uint32_t shifted[4][256];
};

// Valid entries use bits 0 to 23 alone, so this mark survives the OR of four entries and one
// comparison checks the whole group.
constexpr std::uint32_t kBase64Bad = 1u << 24;

constexpr Base64DecodeTables makeBase64DecodeTables()
{
    Base64DecodeTables t{};
    for (int position = 0; position < 4; ++position)
    {
        for (int c = 0; c < 256; ++c)
            t.shifted[position][c] = kBase64Bad;
        for (std::uint32_t value = 0; value < 64; ++value)
            t.shifted[position][static_cast<unsigned char>(kAlphabet[value])] = value << (18 - 6 * position);
    }
    return t;
}

constexpr Base64DecodeTables kBase64Decode = makeBase64DecodeTables();

// The 24 bits of four characters; bit 24 or above set when any is not in the alphabet.
std::uint32_t base64Group(const char* quad)
{
    // Plain char may be signed, and a byte above 127 would then give a negative index.
    const auto* q = reinterpret_cast<const unsigned char*>(quad);
    return kBase64Decode.shifted[0][q[0]] | kBase64Decode.shifted[1][q[1]] | kBase64Decode.shifted[2][q[2]] |
           kBase64Decode.shifted[3][q[3]];
}

// A group ending in "=" or "==" (in any place of the text); anything else outside the
// alphabet throws. Returns the number of bytes written (1 or 2).
std::size_t decodePaddedQuad(const char* quad, std::uint8_t* out)
{
    // 'A' has the value 0 and so can stand in for the padding: "TQ==" is looked up as "TQAA",
    // which gives 0x4D0000 and the single byte 0x4D. "TQ=A" throws, because its last character is
    // not "=".
    const bool twoPadded = quad[2] == '=';
    const char padded[4] = {quad[0], quad[1], twoPadded ? 'A' : quad[2], 'A'};
    const std::uint32_t bits = base64Group(padded);
    if (quad[3] != '=' || bits >= kBase64Bad)
        throw Exception("bad Base64 sequence");
    out[0] = static_cast<std::uint8_t>(bits >> 16);
    if (twoPadded)
        return 1;
    out[1] = static_cast<std::uint8_t>(bits >> 8);
    return 2;
}

template<class Buffer>
void decodeInto(const char* text, std::size_t length, Buffer& output)
{
    output.resize(0);
    output.resize(length / 4 * 3);
    std::uint8_t* out = output.data();
    std::size_t produced = 0;
    try
    {
        std::size_t i = 0;
        for (; i + 4 <= length; i += 4)
        {
            const std::uint32_t bits = base64Group(text + i);
            if (bits >= kBase64Bad)
            {
                // A padded group yields fewer than three bytes, so the write position has to be
                // counted in `produced` and cannot be worked out from i.
                produced += decodePaddedQuad(text + i, out + produced);
                continue;
            }
            out[produced] = static_cast<std::uint8_t>(bits >> 16);
            out[produced + 1] = static_cast<std::uint8_t>(bits >> 8);
            out[produced + 2] = static_cast<std::uint8_t>(bits);
            produced += 3;
        }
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
    // With one byte left, bytes[1] lies past the input, so zero bits fill the second character:
    // 0x4D alone becomes "TQ==".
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
