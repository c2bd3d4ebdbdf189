/*
 * Looks through folders on a worker thread for definition files that match an identity. start()
 * stores the request and launches run(), which calls search(); that collects candidate paths per
 * folder with gather() and tests them one at a time. Request, results, progress and status text
 * are shared with the calling thread and guarded by m_mutex, while events go out through
 * emitLater(). The running flag is handed to the folder scan and polled by the test loop, so a
 * search can end early.
 */
#include "install_installecusearch.h"

#include "ulvo_exception.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_scan.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_stringarg.h"
#include "ulvocom_definitionfiles.h"

#include <filesystem>
#include <set>
#include <thread>
#include <unistd.h>

namespace tqcore
{

// Stopped here rather than in the base class, because the thread uses this class's mutex and
// signals, which are destroyed before the base destructor runs.
InstallEcuSearch::~InstallEcuSearch()
{
    stop();
}

void InstallEcuSearch::start(const std::vector<ulvo::String>& folders, const ulvocom::EcuIdentity& identity,
                             std::uint32_t options)
{
    stop();
    {
        // Locked in its own block, so the mutex is free before the new thread starts and takes it.
        const std::lock_guard lock(m_mutex);
        m_folders = folders;
        m_identity = identity;
        m_options = options;
    }
    Thread::start();
}

void InstallEcuSearch::startInFolder(const ulvo::String& folder, const ulvocom::EcuIdentity& identity,
                                     std::uint32_t options)
{
    start({folder}, identity, options);
}

double InstallEcuSearch::progress() const
{
    const std::lock_guard lock(m_mutex);
    return m_progress;
}

ulvo::String InstallEcuSearch::statusText() const
{
    const std::lock_guard lock(m_mutex);
    return m_statusText;
}

std::vector<ulvo::String> InstallEcuSearch::results() const
{
    const std::lock_guard lock(m_mutex);
    return m_results;
}

// A search that returns reports through m_finished; one that throws reports through m_error alone.
void InstallEcuSearch::run()
{
    {
        const std::lock_guard lock(m_mutex);
        m_progress = -1;
    }
    try
    {
        const bool completed = search();
        ulvo::emitLater(m_finished, completed);
    }
    catch (const ulvo::Exception& failure)
    {
        ulvo::emitLater(m_error, failure.message());
    }
    catch (const std::exception& failure)
    {
        // Reporting may itself throw, and that must not leave the thread function.
        try
        {
            ulvo::emitLater(m_error, ulvo::String(failure.what()));
        }
        catch (const std::exception&)
        {
        }
    }
}

void InstallEcuSearch::onScanError(void* self, const ulvo::String& message)
{
    ulvo::emitLater(static_cast<InstallEcuSearch*>(self)->m_error, message);
}

void InstallEcuSearch::onScanProgress(void* self)
{
    auto* search = static_cast<InstallEcuSearch*>(self);
    const std::lock_guard lock(search->m_mutex);
    search->m_progress = -1;
}

// Appends to the candidates, so two patterns can share one list. False ends the whole search.
bool InstallEcuSearch::gather(const ulvo::String& folder, const ulvo::String& pattern, bool recursive,
                              std::vector<ulvo::String>& candidates)
{
    std::vector<ulvo::String> files;
    const bool listed = ulvo::fs::scanFolder(folder, pattern, files, recursive, &runningFlag(),
                                             {this, &InstallEcuSearch::onScanError},
                                             {this, &InstallEcuSearch::onScanProgress});
    candidates.insert(candidates.end(), files.begin(), files.end());
    return listed;
}

bool InstallEcuSearch::search()
{
    std::uint32_t options = 0;
    ulvocom::EcuIdentity identity;
    std::vector<ulvo::String> folders;
    {
        // The request is copied so that the long scan runs without the lock.
        const std::lock_guard lock(m_mutex);
        m_results.clear();
        options = m_options;
        identity = m_identity;
        folders = m_folders;
    }
    const bool recursive = (options & kRecursive) != 0;
    const ulvo::String definitionPattern = identity.isA2l() ? L"*.a2l" : L"*.ort";
    std::size_t matches = 0;
    // Folder order is priority: no further folder is visited once one has produced a match, though
    // that folder is checked to its end. With matches in the second of three folders, the third is
    // skipped.
    for (std::size_t i = 0; i < folders.size() && matches == 0; ++i)
    {
        ulvo::emitLater(m_status,
                        ulvo::String(ulvo::translate(L"Gathering Files in search folder %1...").arg(i)));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // A search folder that is not there holds nothing; the others are still searched.
        std::error_code missing;
        if (!std::filesystem::is_directory(ulvo::fs::native(folders[i]), missing))
            continue;
        std::vector<ulvo::String> candidates;
        if (!gather(folders[i], definitionPattern, recursive, candidates) ||
            !gather(folders[i], L"*.zoraza", recursive, candidates))
            return false;
        ulvo::emitLater(m_status,
                        ulvo::String(ulvo::translate(L"Searching for %1").arg(identity.toString())));
        std::set<ulvo::String> seen;
        for (std::size_t k = 0; k < candidates.size(); ++k)
        {
            if (!isRunning())
                return false;
            const ulvo::String& path = candidates[k];
            bool matched = false;
            // A path listed twice is tested once but still counts towards progress.
            if (seen.insert(path).second)
            {
                try
                {
                    matched = ulvocom::EcuInstall::matchesDefinitionFile(path, identity);
                }
                catch (const std::exception& failure)
                {
                    // Files that fail to parse are no match; files the user cannot read are told.
                    if (::access(ulvo::fs::native(path).c_str(), R_OK) != 0)
                        ulvo::emitLater(m_error, ulvo::String(failure.what()));
                }
            }
            // Taken after the file test, so slow parsing does not block progress().
            const std::lock_guard lock(m_mutex);
            if (matched)
            {
                ++matches;
                m_results.push_back(path);
                ulvo::emitLater(m_found, path);
            }
            // The third of 12 candidates gives 0.25. The list cannot be empty inside this loop.
            m_progress = static_cast<double>(k + 1) / static_cast<double>(candidates.size());
            m_statusText = path;
        }
    }
    ulvo::emitLater(m_status, ulvo::String(ulvo::translate(L"Complete.  Found %1 matches.").arg(matches)));
    return true;
}

} // namespace tqcore
