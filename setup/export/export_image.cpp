#include "export_image.h"

#include "ulvo_brindleerror.h"

#include "ulvo_exception.h"
#include "ulvo_lzrw1.h"

#include <algorithm>
#include <memory>
#include <string>

namespace ryn
{

std::vector<std::uint8_t> saveSessionImage(Brindle5::Session& session)
{
    return Brindle5::saveToMemory(session.handle());
}

void appendCompressedImage(const std::vector<std::uint8_t>& image, ExportBytes& out, bool fallBackToPlain)
{
    const std::uint64_t limit = 2 * static_cast<std::uint64_t>(image.size());
    // The compressor may need a few bytes more than twice a tiny image. Left uninitialised: the
    // compressor writes what is read back, and zeroing megabytes costs as much as compressing.
    const std::uint64_t capacity = std::max<std::uint64_t>(limit, image.size() + 6);
    const std::unique_ptr<char[]> buffer(new char[capacity]);
    auto compressor = std::make_unique<ulvo::LZRW1Compressor>();
    const std::uint64_t length =
        compressor->compress(reinterpret_cast<const char*>(image.data()), buffer.get(), image.size());
    if (length == 0)
        throw ulvo::Exception(ulvo::String(L"Compressor failure"));
    if (length > limit && fallBackToPlain)
    {
        out.append(image.data(), image.size());
        return;
    }
    out.bytes().reserve(out.size() + 16 + length);
    out.putText("COMPRESSED v1.00");
    out.append(buffer.get(), static_cast<std::size_t>(length));
}

} // namespace ryn
