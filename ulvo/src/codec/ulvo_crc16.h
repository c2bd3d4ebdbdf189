#pragma once
// CRC-16/IBM-3740 (CCITT-FALSE): polynomial 0x1021, initial value 0xFFFF, no reflection, no final
// XOR. Check value of "123456789": 0x29B1.
#include "ulvo_string.h"

#include <cstdint>

namespace ulvo
{

std::uint16_t crc16(const void* data, std::uint32_t len);
std::uint16_t crc16Update(const std::uint8_t* data, std::uint32_t len, std::uint16_t crc);

// CRC-16 of every byte of the file. Throws WinApiException when the file cannot be opened or read,
// so that a failure is never mistaken for the CRC of an empty file.
std::uint16_t crc16OfFile(const String& path);

// Appends the file's CRC-16 to it, low byte first. Throws WinApiException when the file cannot be
// read or the trailer cannot be written; nothing is appended when reading fails.
void appendCrc16(const String& path);

} // namespace ulvo
