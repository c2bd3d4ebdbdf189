#pragma once
// Bitmaps inside the program's archives: PNG data in Base64 under "data". An old archive may
// name a bitmap resource under "name" instead; those were replaced by icon resources.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class wxBitmap;
class wxImage;

namespace ulvo
{

class Archive;

// A null bitmap writes nothing; an empty "data" loads as the null bitmap, an undecodable one as
// an invalid bitmap.
void serialize(Archive& archive, wxBitmap& bitmap);
// Saves only a set pointer; loading keeps only a valid bitmap, else resets the pointer.
void serialize(Archive& archive, std::shared_ptr<wxBitmap>& bitmap);

// False for text that is no Base64; `bytes` then holds nothing of use.
bool decodeBase64Bytes(const std::string& text, std::vector<std::uint8_t>& bytes);
// The PNG image in `bytes`, or an invalid image; the toolkit's complaints stay quiet.
wxImage pngImageFromBytes(const std::vector<std::uint8_t>& bytes);

} // namespace ulvo
