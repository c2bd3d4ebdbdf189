#pragma once
// Character references of markup text: the characters markup cannot carry literally become
// references ("&lt;", "&#x1B;"), and references become characters again.
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ulvo
{

// The five markup characters and the control characters below 32 other than tab, line feed and
// carriage return. Characters above 127 need no reference: documents are written as UTF-8, and
// entity names such as "&eacute;" are not XML.
bool needsEntityEscape(wchar_t c);

// "&", the entity name and ";" when the table names `c`, else "&#x", upper-case hexadecimal digits
// and ";".
String entityReference(wchar_t c);

// "&#x", upper-case hexadecimal digits and ";".
String numericReference(std::uint32_t code);

// Every character for which needsEntityEscape holds becomes its reference, unless it is in `keep`
// (a NUL-terminated list; null keeps nothing).
String escapeEntities(const String& text, const wchar_t* keep = nullptr);

// The text with "&", "<", ">", '"' and "'" as "&amp;", "&lt;", "&gt;", "&quot;" and "&apos;",
// for texts placed inside notification markup; nothing else changes, so end spaces stay spaces.
String escapeMarkup(const String& text);

// Each "&" pairs with the next ";" whatever lies between them; "&#65;", "&#x41;" and the table's
// names (the HTML 4.01 ones plus "apos" and "dollar"; "nbsp" is a plain space) become their
// character, and any other stretch from "&" to ";" is copied unchanged.
String unescapeEntities(const String& text);

// Decodes the reference from the "&" at `amp` to the ";" at `semicolon` and appends its character.
// A high-surrogate reference followed at once by a low-surrogate one (as UTF-16 writers made
// them) gives one character. Answers the position after what was decoded, or npos, appending
// nothing, when the reference names no character.
std::size_t appendReference(String& out, const String& text, std::size_t amp, std::size_t semicolon);
// As appendReference, over a view of the text; the character goes into `character`.
std::size_t decodeReference(std::wstring_view text, std::size_t amp, std::size_t semicolon,
                            wchar_t& character);

} // namespace ulvo
