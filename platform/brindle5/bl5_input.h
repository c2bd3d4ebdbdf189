#pragma once
// Forward-only input of an image, from memory or from a file through pread. Bytes read, not the
// data payloads (read apart or skipped), feed the structure hash.
#include "bl5_model.h"

#include <xxhash.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace bl5
{

class ImageInput
{
public:
    ImageInput(const unsigned char* data, std::uint64_t size);
    explicit ImageInput(std::shared_ptr<const FileSource> file);
    ~ImageInput();
    ImageInput(const ImageInput&) = delete;
    ImageInput& operator=(const ImageInput&) = delete;

    bool read(void* target, std::size_t size) { return readBytes(target, size, true); }
    bool readPayload(void* target, std::size_t size) { return readBytes(target, size, false); }
    bool skip(std::uint64_t size);
    std::uint64_t position() const { return m_position; }
    std::uint64_t size() const { return m_size; }
    // Memory input only: the bytes at an offset.
    const unsigned char* memoryAt(std::uint64_t offset) const { return m_data + offset; }
    bool isFile() const { return m_file != nullptr; }
    const std::shared_ptr<const FileSource>& file() const { return m_file; }
    std::uint64_t structureHash() const;

private:
    bool fill();
    bool readBytes(void* target, std::size_t size, bool hashed);

    const unsigned char* m_data = nullptr;
    std::shared_ptr<const FileSource> m_file;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0;
    std::vector<unsigned char> m_buffer;
    std::uint64_t m_bufferStart = 0;
    std::size_t m_bufferLength = 0;
    XXH64_state_t* m_hash = nullptr;
};

} // namespace bl5
