#pragma once
// The worker behind the definition search page: walks folders for definition files whose identity
// is the one searched for, reporting status lines, progress and each match to the GUI thread.
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_thread.h"
#include "ulvocom_ecuidentity.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace tqcore
{

class InstallEcuSearch : public ulvo::Thread
{
public:
    static constexpr std::uint32_t kRecursive = 1;

    InstallEcuSearch() = default;
    ~InstallEcuSearch() override;

    // Stops a running search first.
    void start(const std::vector<ulvo::String>& folders, const ulvocom::EcuIdentity& identity,
               std::uint32_t options);
    void startInFolder(const ulvo::String& folder, const ulvocom::EcuIdentity& identity,
                       std::uint32_t options);

    // Negative while no fraction is known.
    double progress() const;
    // The candidate checked last.
    ulvo::String statusText() const;
    std::vector<ulvo::String> results() const;

    // Delivered on the GUI thread. Finished carries false for a cancelled or failed gathering.
    ulvo::Signal<bool>& finished() { return m_finished; }
    ulvo::Signal<const ulvo::String&>& status() { return m_status; }
    ulvo::Signal<const ulvo::String&>& error() { return m_error; }
    ulvo::Signal<const ulvo::String&>& found() { return m_found; }

protected:
    void run() override;

private:
    using Thread::start;

    bool search();
    bool gather(const ulvo::String& folder, const ulvo::String& pattern, bool recursive,
                std::vector<ulvo::String>& candidates);
    static void onScanError(void* self, const ulvo::String& message);
    static void onScanProgress(void* self);

    mutable std::mutex m_mutex;
    std::uint32_t m_options = 0;
    ulvocom::EcuIdentity m_identity;
    std::vector<ulvo::String> m_folders;
    std::vector<ulvo::String> m_results;
    double m_progress = 0;
    ulvo::String m_statusText;

    ulvo::Signal<bool> m_finished;
    ulvo::Signal<const ulvo::String&> m_status;
    ulvo::Signal<const ulvo::String&> m_error;
    ulvo::Signal<const ulvo::String&> m_found;
};

// The command of the desktop's default application for definition files; empty when none.
ulvo::String OrtEditCommand();
bool CanEditOrtFile();
// Opens the file in that application; nothing happens without one.
void EditOrtFile(const ulvo::String& path);

} // namespace tqcore
