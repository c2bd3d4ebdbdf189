#pragma once
// Large data values taken from files, copied into a saved file after its structure: each range is
// left as a gap by the walk, then filled through a shared mapping of the output by several
// threads at once. Fresh page-cache pages are allocated per CPU, so this beats one write stream,
// while several threads writing one file take its inode lock in turn.
#include "bl5_model.h"
#include "bl5_writer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bl5
{

class LaterCopies
{
public:
    explicit LaterCopies(int descriptor) : m_descriptor(descriptor) {}

    // Before the walk: takes the large payloads when there are enough of them, sizing the output
    // first so that a full disk fails here, cleanly. BL5_OK or BL5_ERR_IO.
    int prepare(const Item& root, std::uint64_t imageSize);
    bool takes(const Value& value) const;
    // The payload of written[index], whose place in the image the output leaves as a gap.
    int add(const Value& value, ImageOutput& output, std::size_t index);
    bool any() const { return !m_copies.empty(); }
    // Fills every gap and the hashes of `written`; the first failure in image order.
    int copy(std::vector<WrittenData>& written) const;

private:
    struct Copy
    {
        const Value* value;
        std::uint64_t offset;
        std::size_t index;
        bool ownCheck;
    };

    int copyOne(const Copy& copy, std::uint64_t& hash) const;

    int m_descriptor;
    bool m_taking = false;
    std::vector<Copy> m_copies;
};

// Lets go of files whose last user the save was; closing a deleted file frees its pages, which
// takes long for large ones, so several are closed side by side.
void releaseSources(std::vector<std::shared_ptr<const FileSource>>& sources);

} // namespace bl5
