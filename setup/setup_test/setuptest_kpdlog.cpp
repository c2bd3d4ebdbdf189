/*
 * Builds a log from a schema-based setup by simulation and turns it into a processed log. The card
 * files take their names from one folder, the setup, descriptor and info files are written there,
 * the simulator adds its run list, and the KPD processor then runs on a worker thread behind a
 * modal dialog. The worker never touches the dialog directly: messages, progress and the closing
 * request are posted to the GUI thread, which checks that the dialog still exists. Abort travels
 * the other way through an atomic flag that the processor polls.
 */
#include "setuptest_kpdlog.h"

#include "logger_kpdcomms.h"
#include "setup_issuelist.h"
#include "setup_loggersetupkps.h"
#include "setup_setupfile.h"

#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_progressdialog.h"
#include "ulvo_gui_wx_timezonemodel.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_stringarg.h"

#include <atomic>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <wx/wupdlock.h>

namespace ryn
{

namespace
{

constexpr std::uint32_t kDefaultBlockSize = 4096;
// Accepted as a normal end by the run and stop steps of the simulation, but an error from the
// other steps.
constexpr std::uint8_t kLogFull = kps::KPD_ERR_LOG_FULL;
constexpr std::uint16_t kVidName = 1002;
constexpr std::uint16_t kVidVersion = 1003;
constexpr std::uint16_t kVidTargetZone = 2032;
constexpr std::uint16_t kVidSourceZone = 2033;

// Asks for the size with a null buffer first, then fetches the text. The size counts the
// terminating zero, so 1 means an empty text and the last unit is cut off again: "UTC" reports 4
// and is returned with length 3.
std::string loggerItemUtf8(BL5_Item item, std::uint16_t vid)
{
    const int units = BL5_getUtf8(item, vid, nullptr, 0);
    if (units <= 1)
        return {};
    std::string text(static_cast<std::size_t>(units), '\0');
    BL5_getUtf8(item, vid, text.data(), units);
    text.resize(static_cast<std::size_t>(units - 1));
    return text;
}

// The raw bytes up to the first zero byte.
std::string loggerItemVersion(BL5_Item item)
{
    std::string bytes(BL5_getValueSize(item, kVidVersion), '\0');
    // No value, or one that cannot be read, gives an empty string, which infoText() replaces by
    // its default version.
    if (bytes.empty() ||
        BL5_getValue(item, kVidVersion, bytes.data(), static_cast<std::uint32_t>(bytes.size())) <= 0)
        return {};
    // Without a zero byte find() returns npos, and substr() then keeps all the bytes.
    return bytes.substr(0, bytes.find('\0'));
}

// Replaces what the file held before; a file that cannot be opened leaves the stream failed, so
// the result is false.
bool writeBytes(const ulvo::String& path, const char* data, std::size_t size)
{
    std::ofstream out(ulvo::toUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// Runs on the GUI thread; a dialog already gone is left alone.
void postToProgress(const ulvo::GuardedPtr<ulvo::gui::wx::ProgressDialog>& dialog,
                    std::function<void(ulvo::gui::wx::ProgressDialog&)> work)
{
    ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
        [dialog, work = std::move(work)]
        {
            // The pointer is tested when the work runs, not when it is posted, because the dialog
            // can go away in between.
            if (ulvo::gui::wx::ProgressDialog* shown = dialog.get())
                work(*shown);
        }));
}

// Messages and progress of the worker, handed to the progress dialog in bursts: its log lays
// itself out once per burst rather than once per line.
class ProgressFeed
{
public:
    explicit ProgressFeed(ulvo::GuardedPtr<ulvo::gui::wx::ProgressDialog> dialog)
        : m_state(std::make_shared<State>())
    {
        m_state->dialog = std::move(dialog);
    }

    void message(const ulvo::String& text, ulvo::logging::Level level)
    {
        // Capturing by reference is fine here, as push() calls the functor before it returns.
        push([&](State& state) { state.messages.emplace_back(text, level); });
    }
    void progress(double fraction)
    {
        push([&](State& state) { state.progress = fraction; });
    }

private:
    // Shared between the feed and the posted delegate, so a burst still waiting in the queue keeps
    // its data after the feed is gone. The mutex guards everything but the dialog pointer.
    struct State
    {
        std::mutex mutex;
        std::vector<std::pair<ulvo::String, ulvo::logging::Level>> messages;
        std::optional<double> progress;
        bool posted = false;
        // Read on the GUI thread only.
        ulvo::GuardedPtr<ulvo::gui::wx::ProgressDialog> dialog;
    };

    // At most one hand-over is pending at a time. The first entry after a hand-over posts a new
    // one; later entries only add to the state. Ten messages arriving before the GUI thread gets
    // round to them therefore cost one post.
    template<class F>
    void push(F add)
    {
        {
            const std::lock_guard lock(m_state->mutex);
            add(*m_state);
            // The hand-over already queued will pick this entry up as well.
            if (m_state->posted)
                return;
            m_state->posted = true;
        }
        // Posted after the lock is released, so the mutex is not held while the message server
        // does its work.
        ulvo::MessageDelegateServer::instance().post(
            new ulvo::MessageDelegate0([state = m_state] { handOver(*state); }));
    }

    static void handOver(State& state)
    {
        std::vector<std::pair<ulvo::String, ulvo::logging::Level>> messages;
        std::optional<double> progress;
        {
            // The lock covers only taking the data. The slow dialog calls come after it, so the
            // worker is not held up by the log's layout.
            const std::lock_guard lock(state.mutex);
            messages.swap(state.messages);
            // Only the latest fraction survives a burst: 0.1, 0.2 and 0.3 before one hand-over
            // show as 0.3.
            progress = std::exchange(state.progress, std::nullopt);
            // Cleared under the same lock that empties the state. Cleared any later, an entry
            // added in between would see a post pending and wait for a hand-over that had already
            // passed.
            state.posted = false;
        }
        ulvo::gui::wx::ProgressDialog* shown = state.dialog.get();
        if (!shown)
            return;
        if (!messages.empty())
        {
            wxWindowUpdateLocker frozen(shown->log());
            for (const auto& [text, level] : messages)
                shown->setMessage(text, level);
        }
        if (progress)
            shown->setProgress(*progress);
    }

    std::shared_ptr<State> m_state;
};

const RunTimeZone* zoneNamed(const std::string& name)
{
    if (name.empty())
        return nullptr;
    // A lookup that throws counts as an unknown zone, so processing goes on without it instead of
    // failing.
    try
    {
        return ulvo::gui::wx::findTimeZone(ulvo::fromUtf8(name.c_str()));
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

// Runs on the worker thread. Success closes the dialog with wxID_OK; a failure leaves it open, so
// its messages can be read until the user closes it.
bool processOnWorker(KPDProcessor& processor, const logger::ProcessRequest& request,
                     const SetupTestZoneNames& zones,
                     const ulvo::GuardedPtr<ulvo::gui::wx::ProgressDialog>& dialog)
{
    try
    {
        // The converter has to be in place before process() starts. Building it inside the try
        // block also turns an exception from here into an ordinary failure.
        processor.setTimeZoneConverter(
            std::make_shared<const logger::TimeZoneConverter>(SetupTestKpdLog::lookUpZones(zones)));
        if (!processor.process(request))
            return false;
        // Corruption is only reported; the log still counts as processed.
        if (processor.corruptionFlag())
            processor.report(ulvo::translate(L"Warning: log data corruption detected."),
                             ulvo::logging::Level::Warning);
        postToProgress(dialog, [](ulvo::gui::wx::ProgressDialog& shown) { shown.EndModal(wxID_OK); });
        return true;
    }
    catch (...)
    {
        // An exception leaving the thread would end the program.
        postToProgress(dialog,
                       [](ulvo::gui::wx::ProgressDialog& shown) {
                           shown.setMessage(ulvo::translate(L"Failed to process log data."),
                                            ulvo::logging::Level::Error);
                       });
        return false;
    }
}

} // namespace

SetupTestCardFiles SetupTestCardFiles::inFolder(const ulvo::String& folder, const ulvo::String& vendor)
{
    const std::unique_ptr<KpdMassStorageLoggerComms> names =
        vendor.IsSameAs(L"orin", false) ? std::make_unique<OrinMassStorageLoggerComms>()
                                        : std::make_unique<KpdMassStorageLoggerComms>();
    SetupTestCardFiles files;
    files.info = ulvo::fs::join(folder, names->infoFileName());
    files.setup = ulvo::fs::join(folder, names->setupFileName());
    files.descriptor = ulvo::fs::join(folder, names->baseFileName());
    files.runList = ulvo::fs::join(folder, names->runListFileName());
    // The simulated log takes the number 0001 after the prefix.
    files.logData = ulvo::fs::join(folder, names->logFilePrefix() + L"0001." + names->logFileExtension());
    return files;
}

ulvo::String SetupTestCardFiles::existing() const
{
    ulvo::String listed;
    for (const ulvo::String* path : {&info, &setup, &descriptor, &runList, &logData})
        if (ulvo::fs::exists(*path))
            listed += *path + L"\n";
    return listed;
}

kps::LoggerMemoryConfig SetupTestKpdLog::memoryConfig(std::optional<std::uint32_t> blockSize)
{
    kps::LoggerMemoryConfig config;
    // value_or(0) folds an absent size into the zero case. The default gives a memory end of 4096
    // << 8 = 1048576, a block size of 8192 gives 2097152.
    config.pageSize = blockSize.value_or(0) == 0 ? kDefaultBlockSize : *blockSize;
    config.memoryEnd = static_cast<std::uint32_t>(config.pageSize << 8);
    config.arenaSize = 8192;
    config.timeWrap = ~std::uint64_t{0};
    config.firstRunNumber = 0;
    return config;
}

std::uint64_t SetupTestKpdLog::simulationTicks(std::optional<std::uint64_t> ticksPerSecond)
{
    // Absent gives 60 ticks, 0 gives 60000, and a rate of 1000000 gives 60000000.
    const std::uint64_t rate = !ticksPerSecond ? 1 : *ticksPerSecond == 0 ? 1000 : *ticksPerSecond;
    return 60 * rate;
}

void SetupTestKpdLog::fillSamples(ulvo::BufferRef buffer, std::uint16_t offset, std::uint64_t counter)
{
    // The offset carries the pattern on across calls. With counter 0x0807060504030201, offset 6
    // and four bytes, the result is 07 08 01 02.
    for (std::size_t i = 0; i < buffer.size; ++i)
        buffer.data[i] = static_cast<std::uint8_t>(counter >> (8 * ((offset + i) % 8)));
}

std::string SetupTestKpdLog::infoText(const std::string& name, const std::string& version)
{
    // Written as the logger's text file: every line ends in CR LF.
    return name + "\r\nversion: " + (version.empty() ? "00x00" : version) + "\r\nserial number: 0\r\n";
}

ulvo::String SetupTestKpdLog::errorText(const ulvo::String& message, std::uint32_t code)
{
    // Only the low byte is shown and named: code 0x0105 reads as 5.
    const auto low = static_cast<std::uint8_t>(code & 0xFF);
    return ulvo::translate(L"%0\n\nError code: %1: %2")
        .arg(message)
        .arg(ulvo::String::number(static_cast<int>(low)))
        .arg(ulvo::fromUtf8(kps::kpdResultName(low)));
}

bool SetupTestKpdLog::writeCardFiles(LoggerSetupKps& setup, const SetupTestCardFiles& files,
                                     ulvo::String& error)
{
    kps::IssueList issues;
    // A setup without a file fails in the same way as one that cannot be saved, just with no
    // issues listed. The other files are not touched then.
    if (!setup.setupFile() || !setup.setupFile()->save(files.setup, issues))
    {
        error = L"Failed to save setup:\n\n" + files.setup + L"\n\n";
        for (const kps::Issue& issue : issues.issues())
            error += issue.text + L"\n";
        return false;
    }
    const std::vector<std::uint8_t> descriptor = setup.setupFile()->readDescriptor();
    writeBytes(files.descriptor, reinterpret_cast<const char*>(descriptor.data()), descriptor.size());
    const BL5_Item item = setup.loggerItem();
    const std::string info = infoText(loggerItemUtf8(item, kVidName), loggerItemVersion(item));
    writeBytes(files.info, info.data(), info.size());
    return true;
}

bool SetupTestKpdLog::simulate(kps::FakeLogger& logger, std::uint64_t ticks, const SetupTestCardFiles& files,
                               const SetupTestKpdErrorSink& error)
{
    // True means stop: the error has been reported through the sink. A full log passes only where
    // fullIsFine is set.
    const auto failed = [&](std::uint8_t code, bool fullIsFine, const wchar_t* message)
    {
        if (code == 0 || (fullIsFine && code == kLogFull))
            return false;
        error(ulvo::translate(message), code);
        return true;
    };
    // The || chain keeps the order start, run, stop, save, and skips the remaining steps after the
    // first failure, so the sink is called at most once.
    if (failed(logger.start(), false, L"Failed to start log run") ||
        failed(logger.run(ticks), true, L"Failed to run log simulation") ||
        failed(logger.stop(), true, L"Failed to stop log simulation") ||
        failed(logger.saveRunList(files.runList), false, L"Failed to save run list"))
        return false;
    logger.closeLogFile();
    return true;
}

SetupTestZoneNames SetupTestKpdLog::zoneNames(BL5_Item loggerItem)
{
    return {loggerItemUtf8(loggerItem, kVidSourceZone), loggerItemUtf8(loggerItem, kVidTargetZone)};
}

RunZonePair SetupTestKpdLog::lookUpZones(const SetupTestZoneNames& names)
{
    return {zoneNamed(names.source), zoneNamed(names.target)};
}

bool SetupTestKpdLog::process(wxWindow* parent, KPDProcessor& processor,
                              const logger::ProcessRequest& request, const SetupTestZoneNames& zones)
{
    // Written by the GUI thread and read by the worker, hence atomic.
    std::atomic<std::uint8_t> keepGoing{1};
    auto* dialog = new ulvo::gui::wx::ProgressDialog(parent, ulvo::translate(L"Process Simulated Log"),
                                                     ulvo::gui::wx::ProgressDialog::LogMode);
    ulvo::GuardedPtr<ulvo::gui::wx::ProgressDialog> guarded(dialog);
    dialog->aborted.connect(dialog, [&keepGoing] { keepGoing.exchange(0); });
    auto feed = std::make_shared<ProgressFeed>(guarded);
    processor.setMessageHandler([feed](const ulvo::String& text, ulvo::logging::Level level)
                                { feed->message(text, level); });
    processor.setProgressHandler([feed](double fraction) { feed->progress(fraction); });
    processor.setContinueCallback([&keepGoing] { return keepGoing.load() != 0; });
    bool done = false;
    std::thread worker([&] { done = processOnWorker(processor, request, zones, guarded); });
    // Covers every way of closing the dialog other than the worker's own success, not just the
    // abort signal.
    if (dialog->ShowModal() != wxID_OK)
        keepGoing.exchange(0);
    // The worker uses references to locals of this function and writes the result, so it must have
    // ended before the result is read or the function returns.
    worker.join();
    // The processor belongs to the caller and outlives this call. Left in place, the continue
    // callback would refer to a flag that no longer exists.
    processor.setMessageHandler({});
    processor.setProgressHandler({});
    processor.setContinueCallback({});
    dialog->Destroy();
    return done;
}

bool SetupTestKpdLog::keepLog(const ulvo::String& temporary, const ulvo::String& to)
{
    // A successful move already takes the temporary file away, so only the failure path has to
    // delete it.
    if (ulvo::fs::moveFile(temporary, to, ulvo::fs::kMoveResetPermissions))
        return true;
    ulvo::fs::deleteFile(temporary);
    return false;
}

} // namespace ryn
