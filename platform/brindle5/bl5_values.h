#pragma once
// Value storage rules: widths by value id, texts, data values.
#include "bl5_model.h"

#include <string>
#include <string_view>

namespace bl5
{

// The stored form of `size` bytes for a value id: narrowed when wider than the id's width and
// the value fits, refused when it does not.
int storedForm(std::uint16_t vid, const void* data, std::uint32_t size, std::string& stored);
// The same bytes without a copy: a view into `data`.
int storedView(std::uint16_t vid, const void* data, std::uint32_t size, std::string_view& stored);
int storeValue(Item* item, std::uint16_t vid, std::string stored);
int storeBytes(Item* item, std::uint16_t vid, std::string_view stored);
int storeData(Item* item, Value data);
// Data on disk from a saved file is checked against its trailer before its first read: damaged
// bytes answer BL5_ERR_BAD_TRAILER, like a damaged file on open.
int checkDiskValue(const Value& value);
// BL5_Error codes.
int readValueBytes(const Value& value, std::uint64_t offset, void* buffer, std::size_t size);
int readWholeValue(const Value& value, std::string& bytes);
// The text of a value as UTF-8; false for ids that hold no text.
bool valueText(const Value& value, std::string& utf8);
bool valueTextUtf16(const Value& value, std::u16string& text);
int storedText(std::uint16_t vid, const std::string& utf8, std::string& stored);
int storedTextUtf16(std::uint16_t vid, std::u16string_view text, std::string& stored);
bool valuesEqual(const Value* a, const Value* b);
// What BL5_getValue copies into a buffer of 8 bytes: its size, 0 for a wider value.
std::uint8_t smallValue(const Value& value, unsigned char* bytes);

} // namespace bl5
