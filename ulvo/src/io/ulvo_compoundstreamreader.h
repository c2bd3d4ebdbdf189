#pragma once
// Buffered reading of a compound-file stream through a 4096-byte window aligned to 4096-byte
// blocks of the stream, for readers that take many small values (directories, log records). Reads
// of a window or more go past it straight to the stream.
#include <cstdint>
#include <vector>

namespace ulvo
{

class CompoundFileStream;

class CompoundStreamReader
{
public:
    static constexpr std::uint32_t kWindowSize = 4096;

    // The stream is not owned and must outlive its use here.
    explicit CompoundStreamReader(CompoundFileStream* stream = nullptr);

    // Starts over on another stream at position 0 with an empty window.
    void setStream(CompoundFileStream* stream);
    // `n` bytes from the position. Fails when the stream ends first: nothing is read when no
    // byte was left, otherwise the bytes copied so far stay consumed.
    bool read(void* dst, std::uint64_t n);
    // To a position below the stream size; false, nothing changed, otherwise.
    bool seek(std::uint64_t position);
    // To the end of the stream, as a read up to it leaves the reader, without reading.
    void seekToEnd();

    std::uint64_t position() const { return m_position; }
    std::uint64_t streamSize() const;

private:
    // Reads the rest of a long request straight into `dst`, past the window.
    bool readDirect(std::uint8_t* dst, std::uint64_t n);
    // Loads the window that starts at `base`; false when the stream has no byte there.
    bool refill(std::uint64_t base);

    CompoundFileStream* m_stream;
    std::uint64_t m_position = 0;
    std::vector<std::uint8_t> m_window;
    // Bytes of the window holding stream data; 0 makes the next read refill it.
    std::uint64_t m_valid = 0;
};

} // namespace ulvo
