#pragma once
// Setup bytes read whole into memory (never mapped, so a file changed meanwhile cannot fault the
// reader), and the work file a conversion writes before anything reaches its output path.
#include "ulvo_string.h"

#include <cstdint>
#include <vector>

namespace ryn::logger
{

inline constexpr std::uint64_t kMaxSetupBytes = std::uint64_t{64} << 20;

// `length` bytes from `offset`, checked against the file's size; a whole file when `length` is
// the default. Throws "Setup file is too big." beyond kMaxSetupBytes and "Failed to read file %0"
// when the bytes are not there.
std::vector<std::uint8_t> readFileBytes(const ulvo::String& path, std::uint64_t offset = 0,
                                        std::uint64_t length = UINT64_MAX);
std::uint64_t fileSizeOf(const ulvo::String& path);

// "<output>.~part-XXXXXX" made beside the output; removed when dropped.
class WorkFile
{
public:
    // Throws "Cannot open output file." when it cannot be made.
    explicit WorkFile(const ulvo::String& outputPath);
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    const ulvo::String& path() const { return m_path; }
    // Replaces the file's contents; throws "Cannot open output file." on failure.
    void write(const void* bytes, std::size_t count) const;

private:
    ulvo::String m_path;
};

} // namespace ryn::logger
