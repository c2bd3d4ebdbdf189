/*
 * Reads a WNLOG header front to back from the stream's position: magic, version, channel count and
 * header word, then one length-prefixed text per channel and a trailing block. The magic comes
 * first because it settles the byte order of each number after it. Each channel text is split into
 * name and units as soon as it is read, since the name decides whether the channel is one of the
 * two time words.
 */
#include "log_wnlogheader.h"

#include "ulvo_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace ryn
{

namespace
{

std::string trimmedWnlogText(const std::string& text)
{
    const auto blank = [](char c) { return c == '\0' || c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Reads in the machine's order and swaps for big-endian files, so it relies on a little-endian
// host: bytes 00 00 02 04 load as 0x04020000 and swap to 0x204.
template<class T>
T readWnlogValue(ulvo::TStream& stream, bool bigEndian)
{
    T value;
    stream.read(&value, sizeof value);
    return bigEndian ? wnlogByteSwap(value) : value;
}

// One length byte, then that many characters: at most 255, and a zero length gives an empty
// string.
std::string readWnlogBlock(ulvo::TStream& stream)
{
    std::uint8_t length = 0;
    stream.read(&length, 1);
    std::string text(length, '\0');
    stream.read(text.data(), length);
    return text;
}

// Keeps the original error code, so callers can still tell an end of file from another read
// failure.
[[noreturn]] void throwWnlogCut(const std::string& what, const ulvo::EReadError& error)
{
    throw ulvo::EReadError(ulvo::String(what.c_str()) + L" (" + error.message() + L")", error.code());
}

} // namespace

void WnlogChannelDescriptor::splitText()
{
    const std::size_t open = rawText.find('[');
    if (open == std::string::npos)
        return;
    shortName = trimmedWnlogText(rawText.substr(0, open));
    const std::size_t close = rawText.find(']', open + 1);
    // A missing ']' lets the units run to the end of the text: "Speed [km/h]" and "Speed [km/h"
    // both give "Speed" and "km/h".
    const std::size_t end = close == std::string::npos ? rawText.size() : close;
    unitsText = trimmedWnlogText(rawText.substr(open + 1, end - open - 1));
}

void WnlogHeader::parse(ulvo::TStream& stream)
{
    // The stream's own text says only that it ended: each read says where the file falls short.
    const auto guarded = [](const std::string& what, auto&& read)
    {
        try
        {
            read();
        }
        catch (const ulvo::EReadError& error)
        {
            throwWnlogCut(what, error);
        }
    };
    const std::string cutShort = "the header is cut short";
    std::uint16_t count = 0;
    guarded(cutShort, [&] { count = parseFixedFields(stream); });
    // Each descriptor takes at least its length byte: a damaged count cannot ask for more.
    const std::int64_t left = stream.size() - stream.position();
    // Checked before the reserve and the loop: with 10 bytes left, a count of 11 is refused here.
    if (count > left)
        throwWnlogCut("the header lists " + std::to_string(count) + " channels, more than the file holds",
                      ulvo::EReadError("Failed to read from stream: End of stream", ulvo::kErrorHandleEof));
    descriptors.reserve(count);
    guarded(cutShort,
            [&]
            {
                for (std::uint16_t k = 0; k < count; ++k)
                    readDescriptor(stream, k);
                trailingBlock = readWnlogBlock(stream);
            });
}

std::uint16_t WnlogHeader::parseFixedFields(ulvo::TStream& stream)
{
    char magicBytes[4];
    stream.read(magicBytes, sizeof magicBytes);
    if (std::memcmp(magicBytes, "EL-L", 4) == 0)
        bigEndian = true;
    else if (std::memcmp(magicBytes, "L-LE", 4) == 0)
        bigEndian = false;
    else
        throw std::runtime_error("unrecognised file type");
    descriptors.clear();
    version = readWnlogValue<std::uint32_t>(stream, bigEndian);
    const auto count = readWnlogValue<std::uint16_t>(stream, bigEndian);
    headerWord = readWnlogValue<std::uint16_t>(stream, bigEndian);
    // Tested only after the byte order is applied; a foreign version ends the parse before any
    // descriptor is read.
    if (version != kVersion)
        throw std::runtime_error("Unrecognised WNLOG version");
    return count;
}

void WnlogHeader::readDescriptor(ulvo::TStream& stream, std::uint16_t k)
{
    WnlogChannelDescriptor& descriptor = descriptors.emplace_back();
    descriptor.rawText = readWnlogBlock(stream);
    descriptor.splitText();
    // The match is exact after trimming, and a text without '[' has an empty short name, so it
    // stays an ordinary channel. If a name occurs twice, the later index is kept.
    if (descriptor.shortName == "TimeHigh")
    {
        descriptor.timeRole = WnlogChannelDescriptor::kTimeHigh;
        descriptor.typeCode = WnlogChannelDescriptor::kTimeWordType;
        timeHighIndex = k;
    }
    else if (descriptor.shortName == "TimeLow")
    {
        descriptor.timeRole = WnlogChannelDescriptor::kTimeLow;
        descriptor.typeCode = WnlogChannelDescriptor::kTimeWordType;
        timeLowIndex = k;
    }
}

} // namespace ryn
