#pragma once
// Base64 of RFC 4648 section 4: the standard alphabet with "=" padding and no line breaks.
#include "ulvo_cbuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ulvo
{

// The number of characters the encoders write for `length` bytes.
constexpr std::size_t base64EncodedLength(std::size_t length)
{
    return (length + 2) / 3 * 4;
}

// Writes exactly base64EncodedLength(length) characters and nothing else; the caller sizes
// `output`.
void base64Encode(const void* data, std::size_t length, char* output);
std::string base64Encode(const void* data, std::size_t length);
void base64Encode(const void* data, std::size_t length, cbuffer<std::uint8_t>& output);

// Replace the buffer's contents with the decoded bytes. Text outside the alphabet, a misplaced
// "=" or a trailing group of fewer than four characters throws ulvo::Exception
// "bad Base64 sequence"; the buffer then holds the bytes of the groups decoded before.
void base64Decode(const char* text, std::size_t length, std::vector<std::uint8_t>& output);
void base64Decode(const char* text, std::size_t length, cbuffer<std::uint8_t>& output);

} // namespace ulvo
