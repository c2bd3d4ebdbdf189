#pragma once
// Writes a tree in the image layout: magic, then each item depth first with its size, group
// table, values, terminator and children. A data value is always preceded by its length (1066).
#include "bl5_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bl5
{

class ImageOutput
{
public:
    virtual ~ImageOutput() = default;
    // `payload`: bytes of a data value, left out of the structure hash.
    virtual bool write(const void* data, std::size_t size, bool payload) = 0;
    virtual std::uint64_t position() const = 0;
    // Moves on past `size` bytes filled in later; false where the output cannot.
    virtual bool leaveGap(std::uint64_t) { return false; }
};

// Where a data value's payload went and its XXH64, for the trailer and for switching streamed
// values to the new file.
struct WrittenData
{
    Value* value;
    std::uint64_t offset;
    std::uint64_t hash;
};

// Measures every item; answers BL5_ERR_TOO_LARGE past the layout's limits. `size` is the image
// size without trailer.
int measureImage(Item* root, std::uint64_t& size);
class LaterCopies;

// After measureImage. Answers a BL5_Error code; `written`, when given, receives every data value
// in image order. Payloads `later` takes are left as gaps for it to fill (their hashes too).
int writeImage(Item* root, ImageOutput& output, std::vector<WrittenData>* written,
               LaterCopies* later = nullptr);

// An output into a string, for memory saves and the protected envelope.
class StringOutput : public ImageOutput
{
public:
    bool write(const void* data, std::size_t size, bool payload) override;
    std::uint64_t position() const override { return text.size(); }
    std::string text;
};

} // namespace bl5
