#pragma once
// The samples of one channel of an ECU log conversion: in memory while they are few, then in a
// temporary file with a small memory tail in front of it, so long logs stay small in memory.
#include "process_chunkedbuffer.h"

#include "ulvo_filestream.h"
#include "ulvo_string.h"

#include <cstdint>
#include <memory>

namespace ulvocom
{

// The folder "ULVOCOM-E0AEAD016078" in the private temporary folder, made when missing; empty
// when there is no temporary folder.
ulvo::String ecuTempFolder();
// A new, empty file in that folder. Throws ulvo::Exception "Failed to generate temporary file
// name" without a folder.
ulvo::String makeEcuTempFile(const ulvo::String& prefix);

class DiskBufferedChannel
{
public:
    static constexpr std::size_t kChunkSize = 0x100000;
    // The memory spills into a file once it holds this many bytes.
    static constexpr std::size_t kSpillAt = 0xFFFFF;
    // Once spilled, the memory tail is written out when it holds this many bytes.
    static constexpr std::size_t kFlushAt = 4096;

    DiskBufferedChannel();
    ~DiskBufferedChannel();
    DiskBufferedChannel(const DiskBufferedChannel&) = delete;
    DiskBufferedChannel& operator=(const DiskBufferedChannel&) = delete;

    void setSampleSize(std::uint8_t size) { m_sampleSize = size; }

    void append(const std::uint8_t* sample)
    {
        if (m_file && m_memory.size() >= kFlushAt)
            flush();
        m_memory.append(sample, m_sampleSize);
        if (!m_file && m_memory.size() >= kSpillAt)
            spill();
    }
    void removeLast();
    // Writes the memory tail out and closes the file, which stays on disk.
    void finish();
    void deleteFile();

    std::uint64_t byteCount() const { return m_fileBytes + m_memory.size(); }
    std::uint64_t sampleCount() const { return m_sampleSize == 0 ? 0 : byteCount() / m_sampleSize; }

    // Non-empty while the data lies in the file (from the start, fileBytes of it).
    const ulvo::String& path() const { return m_path; }
    std::uint64_t fileBytes() const { return m_fileBytes; }
    const ryn::ChunkedBuffer& memory() const { return m_memory; }

private:
    void spill();
    void flush();

    std::uint64_t m_fileBytes = 0;
    std::uint8_t m_sampleSize = 2;
    ryn::ChunkedBuffer m_memory;
    ulvo::String m_path;
    std::unique_ptr<ulvo::TFileStream> m_file;
};

} // namespace ulvocom
