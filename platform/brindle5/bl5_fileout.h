#pragma once
// Saving into a file: a temporary file in the target's folder, every write checked, fsync,
// rename, folder fsync. On any failure the target is untouched and the temporary file is gone.
#include "bl5_writer.h"

#include <xxhash.h>

#include <string>

namespace bl5
{

class FileOutput : public ImageOutput
{
public:
    explicit FileOutput(int descriptor);
    ~FileOutput() override;
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    bool write(const void* data, std::size_t size, bool payload) override;
    std::uint64_t position() const override { return m_position; }
    bool leaveGap(std::uint64_t size) override;
    bool flush();
    // Of every byte written except payloads.
    std::uint64_t structureHash();

private:
    void hashPending();
    bool writeOut(const char* data, std::size_t size);

    int m_descriptor;
    std::string m_buffer;
    // Bytes of the buffer before this are hashed or payload.
    std::size_t m_hashedTo = 0;
    std::uint64_t m_position = 0;
    std::uint64_t m_written = 0;
    std::uint64_t m_writebackFrom = 0;
    XXH64_state_t* m_structure;
};

class AtomicFile
{
public:
    explicit AtomicFile(std::string target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool create();
    int descriptor() const { return m_descriptor; }
    // fsync, rename over the target, fsync of the folder. Afterwards the descriptor is the
    // caller's (open for reading the saved file).
    bool commit();

private:
    std::string m_target;
    std::string m_temporary;
    int m_descriptor = -1;
    bool m_committed = false;
};

std::string pathFromUtf16(const char16_t* path);

} // namespace bl5
