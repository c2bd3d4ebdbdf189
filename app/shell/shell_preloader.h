#pragma once
// Warms the system up right after start-up on a worker thread, so that the first file dialog or
// folder tree of the run opens without waiting: loads the given libraries and keeps them loaded
// for its own lifetime, then looks once at every sub-folder of the user's home and desktop
// folders. Nothing is reported; what fails is skipped.
#include "ulvo_dll.h"
#include "ulvo_string.h"
#include "ulvo_thread.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class BackgroundPreLoader : public ulvo::Thread
{
public:
    // Libraries by soname ("libz.so.1"), loaded in order.
    explicit BackgroundPreLoader(std::vector<ulvo::String> libraries,
                                 std::vector<ulvo::String> folders = defaultFolders());
    // Stops the worker, waits for it, then unloads the libraries.
    ~BackgroundPreLoader() override;

    // The user's home and desktop folders.
    static std::vector<ulvo::String> defaultFolders();

    std::size_t loadedCount() const { return m_loaded.size(); }
    std::size_t foldersSeen() const { return m_foldersSeen.load(); }
    // Called on the worker before each library is loaded, with its position.
    std::function<void(std::size_t)> beforeLibrary;

protected:
    void run() override;

private:
    void walkFolder(const ulvo::String& folder);

    const std::vector<ulvo::String> m_libraries;
    const std::vector<ulvo::String> m_folders;
    std::vector<std::unique_ptr<ulvo::DllHandler>> m_loaded;
    std::atomic<std::size_t> m_foldersSeen{0};
};
