#pragma once
// The shortest text of a double that reads back to it, as std::to_chars writes it without a format.
// Most stored reals are short decimals such as 0.25 or 1250.5: those are written from their digits,
// which costs a fraction of the general search.
namespace ulvo
{

// Writes what std::to_chars(first, last, value) writes and answers its end; the room must hold
// 32 characters.
char* toShortestChars(char* first, char* last, double value);

} // namespace ulvo
