#pragma once
// What the import lists of a file its read fails on: whether the file is an A2L file at all, how
// its first line is quoted when it is not, and how many of its errors are listed.
#include <cstddef>
#include <string>
#include <string_view>

namespace A2LImport
{

// Errors of one read listed before the read stops: a screenful of the messages list.
inline constexpr int kListedReadErrors = 20;

// False for a text whose read failed at the offset before any A2L keyword, when it holds none at
// all or holds binary bytes before that point: its errors would say nothing about it.
bool isA2lText(std::string_view text, std::size_t errorOffset);
// The first line holding more than blanks, trimmed, controls shown as U+FFFD and cut after a few
// dozen characters.
std::string firstLineOf(std::string_view text);

} // namespace A2LImport
