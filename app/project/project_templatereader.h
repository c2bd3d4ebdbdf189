#pragma once
// The worker that reads the project templates' notes and current-page thumbnails after the
// template list is shown, one template after the other. It only decodes pictures to images; the
// GUI thread makes bitmaps of them, as the toolkit's bitmaps are not safe on other threads.
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_thread.h"

#include <wx/image.h>
#include <wx/weakref.h>

#include <cstdint>
#include <vector>

class wxCloseEvent;
class wxWindow;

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

class DefaultTabsReaderThread : public ulvo::Thread
{
public:
    // Owns itself from `start` on: it deletes itself on the GUI thread once its work has ended,
    // or when the application's top window closes.
    explicit DefaultTabsReaderThread(const std::vector<ulvo::String>& paths);
    ~DefaultTabsReaderThread() override;

    // One record per template read, emitted on the GUI thread.
    ulvo::Signal<TabFileInfo> tabRead;
    // Stops, joins and deletes the thread.
    ulvo::Signal0 finished;

protected:
    void run() override;

private:
    void onTopWindowClose(wxCloseEvent& event);
    void onFinished();

    std::vector<ulvo::String> m_paths;
    wxWeakRef<wxWindow> m_topWindow;
};
