#pragma once
// The setup image that rides behind the tables of a binary setup file.
#include "export_bytes.h"

#include "ulvo_brindlesession.h"

#include <cstdint>
#include <vector>

namespace ryn
{

// The whole session as the storage library saves it; throws on a refused save.
std::vector<std::uint8_t> saveSessionImage(Brindle5::Session& session);

// "COMPRESSED v1.00" and the LZRW1 form of the image; with `fallBackToPlain` an image the
// compressor cannot hold in twice its size is stored as it stands. Throws "Compressor failure".
void appendCompressedImage(const std::vector<std::uint8_t>& image, ExportBytes& out, bool fallBackToPlain);

} // namespace ryn
