#pragma once
// Writing a finished setup file over its target in one step: a temporary file in the target's
// folder (0600), every write checked, fsync, then rename. On any failure the temporary file is
// removed, the target is untouched and ulvo::Exception "Failed to write file '%0'" is thrown.
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <vector>

namespace ryn
{

// The system calls the commit goes through; tests put a full disk in their place.
struct ExportFileOps
{
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
};

const ExportFileOps& systemExportFileOps();

void commitExportFile(const ulvo::String& path, const std::vector<std::uint8_t>& bytes,
                      const ExportFileOps& ops = systemExportFileOps());

} // namespace ryn
