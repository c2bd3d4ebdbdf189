#pragma once
// The worker that reads the project templates' notes and current-page thumbnails after the
// template list is shown, one template after the other.
#include "project_filereader.h"

#include <cstdint>
#include <vector>

struct TabFileInfo
{
    // Empty in records made by the reader.
    ulvo::String name;
    // Empty for "Empty Project".
    ulvo::String path;
    ulvo::String notes;
    // Invalid when the template has none, or none the limits below allow.
    wxImage thumbnail;
};

// Thumbnails come from files anybody may place in the templates folders; a PNG declaring huge
// dimensions would make the decoder allocate gigabytes.
inline constexpr int kMaximumThumbnailSide = 1024;
inline constexpr std::size_t kMaximumThumbnailBytes = 4 * 1024 * 1024;

// Whether `bytes` start as a PNG whose header declares a picture within the limits, the bytes
// themselves being within them too.
bool isAcceptableThumbnailPng(const std::vector<std::uint8_t>& bytes);

// Reads one template file into `info` (whose path is set); a file that cannot be read leaves what
// was read so far.
void readTemplate(TabFileInfo& info);

class DefaultTabsReaderThread : public ProjectFileReaderThread
{
public:
    explicit DefaultTabsReaderThread(const std::vector<ulvo::String>& paths);
    ~DefaultTabsReaderThread() override;

    // One record per template read, emitted on the GUI thread.
    ulvo::Signal<TabFileInfo> tabRead;

protected:
    void readAndPost(const ulvo::String& path) override;
};
