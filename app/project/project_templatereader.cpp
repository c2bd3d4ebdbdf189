#include "project_templatereader.h"

#include "ulvo_messagedelegate.h"

#include <algorithm>

namespace
{

std::uint32_t bigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
           (std::uint32_t(bytes[at + 2]) << 8) | std::uint32_t(bytes[at + 3]);
}

// Base64 takes four characters for three bytes.
constexpr std::size_t kMaximumThumbnailText = (kMaximumThumbnailBytes + 2) / 3 * 4 + 1024;

} // namespace

bool isAcceptableThumbnailPng(const std::vector<std::uint8_t>& bytes)
{
    static const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature, then the header chunk: length, "IHDR", width, height.
    if (bytes.size() < 24 || bytes.size() > kMaximumThumbnailBytes)
        return false;
    if (!std::equal(std::begin(signature), std::end(signature), bytes.begin()))
        return false;
    if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R')
        return false;
    const std::uint32_t width = bigEndian32(bytes, 16);
    const std::uint32_t height = bigEndian32(bytes, 20);
    return width > 0 && height > 0 && width <= kMaximumThumbnailSide && height <= kMaximumThumbnailSide;
}

void readTemplate(TabFileInfo& info)
{
    readProjectNotesAndThumbnail(info.path, kMaximumThumbnailText, isAcceptableThumbnailPng, info.notes,
                                 info.thumbnail);
}

DefaultTabsReaderThread::DefaultTabsReaderThread(const std::vector<ulvo::String>& paths)
    : ProjectFileReaderThread(paths, L"TemplatesReader")
{
}

DefaultTabsReaderThread::~DefaultTabsReaderThread()
{
    // The worker calls readAndPost until it has stopped.
    stop();
}

void DefaultTabsReaderThread::readAndPost(const ulvo::String& path)
{
    TabFileInfo info;
    info.path = path;
    readTemplate(info);
    const ulvo::SignalProxy<TabFileInfo> proxy(tabRead);
    auto* delegate = new ulvo::MessageDelegate1<ulvo::SignalProxy<TabFileInfo>, TabFileInfo>(proxy, info);
    // The picture's share count is not atomic: the worker lets go of it before the GUI thread can
    // see the copy.
    info = TabFileInfo();
    ulvo::detail::postDelegate(delegate);
}
