#include "shell_preloader.h"

#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <filesystem>
#include <system_error>

BackgroundPreLoader::BackgroundPreLoader(std::vector<ulvo::String> libraries,
                                         std::vector<ulvo::String> folders)
    : m_libraries(std::move(libraries)), m_folders(std::move(folders))
{
}

BackgroundPreLoader::~BackgroundPreLoader()
{
    stop();
    m_loaded.clear();
}

std::vector<ulvo::String> BackgroundPreLoader::defaultFolders()
{
    std::vector<ulvo::String> folders{ulvo::String(wxGetHomeDir())};
    const ulvo::String desktop(wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Desktop));
    if (!desktop.empty() && desktop != folders.front())
        folders.push_back(desktop);
    return folders;
}

void BackgroundPreLoader::run()
{
    for (std::size_t i = 0; i < m_libraries.size() && runningFlag().load(); ++i)
    {
        if (beforeLibrary)
            beforeLibrary(i);
        auto library = std::make_unique<ulvo::DllHandler>();
        if (library->load(m_libraries[i].wc_str()))
            m_loaded.push_back(std::move(library));
    }
    for (const ulvo::String& folder : m_folders)
    {
        if (!runningFlag().load())
            return;
        walkFolder(folder);
    }
}

// Asking for each entry's kind brings the folder and its sub-folders into the system's caches.
void BackgroundPreLoader::walkFolder(const ulvo::String& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(std::filesystem::path(folder.utf8_string()), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error))
    {
        if (!runningFlag().load())
            return;
        std::error_code statError;
        if (std::filesystem::is_directory(entries->path(), statError))
            m_foldersSeen.fetch_add(1);
    }
}
