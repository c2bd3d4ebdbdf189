#pragma once
// The text of a GPS track file as the tokenizer walks it: UTF-16 code units, kept whole.
#include <iosfwd>
#include <string>

namespace ryn
{

// UTF-16 after a UTF-16 byte-order mark (either order), else UTF-8 with or without its mark;
// an invalid or cut-off sequence becomes U+FFFD. Reads the stream to its end.
std::u16string decodeGpsTrackFile(std::istream& input);

} // namespace ryn
