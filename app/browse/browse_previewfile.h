#pragma once
// The previews read whatever the user selects: a FIFO or a device would block the window and a
// huge file would be parsed whole. They read only regular files that pass these checks, which
// open nothing that blocks.
#include "ulvo_string.h"

#include <cstdint>

// A regular file no larger than `limit` bytes.
bool isPreviewableFile(const ulvo::String& path, std::uint64_t limit);
// A regular file that starts as a storage-library document ("BRINDLE").
bool isStorageDocumentFile(const ulvo::String& path);

// Project documents larger than this show no preview.
inline constexpr std::uint64_t kLargestPreviewedProject = 64ull * 1024 * 1024;
