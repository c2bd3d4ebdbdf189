#pragma once
// What the processors of the older logger families share: reporting, the continue query, the
// setup section of a downloaded setup file, the processed document with its channels, rates,
// markers and notes, and saving through a work file so a failed conversion leaves no output.
#include "legacy_channel.h"

#include "log_notes.h"
#include "log_protectedsession.h"
#include "process_logrunreader.h"
#include "process_setupfile.h"

#include "ulvo_pagestream.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ryn::legacy
{

// Asked between steps; a false answer stops the conversion without a message.
struct ContinueQuery
{
    bool (*callback)(void* userData) = nullptr;
    void* userData = nullptr;

    bool operator()() const { return !callback || callback(userData); }
};

// A 12-byte beacon table record: code, date and time bytes, time from the start of its run.
using BeaconRecord = logger::Beacon;

inline constexpr char kCompressedSetupTag[] = "COMPRESSED v1.00";
inline constexpr std::size_t kMaxMarkers = 65535;

class LegacyProcessor : public ulvo::ECCStreamMessage
{
public:
    explicit LegacyProcessor(std::uint16_t loggerType);
    ~LegacyProcessor() override;
    LegacyProcessor(const LegacyProcessor&) = delete;
    LegacyProcessor& operator=(const LegacyProcessor&) = delete;

    void report(const ulvo::String& text) { messageSignal(text); }
    void progress(double fraction) { progressSignal(fraction); }
    void message(const ulvo::String& text) override { report(text); }

    ulvo::Signal<ulvo::String> messageSignal;
    ulvo::Signal<double> progressSignal;
    LogNotes logNotes;

protected:
    // The section from `start` to `end` of `file`: stored, or the tag and compressed bytes that
    // expand to at most `capacity` bytes.
    static std::vector<std::uint8_t> setupSection(const std::vector<std::uint8_t>& file, std::uint64_t start,
                                                  std::uint64_t end, std::size_t capacity);
    // Writes the section to the work file beside `outputPath`; reports "Cannot open output file.".
    bool writeSetupSection(const std::vector<std::uint8_t>& section, const ulvo::String& outputPath);
    bool openProcessedSetup(const ulvo::String& failureText);
    BL5_Item loggerItem() const;
    BL5_Item appendChecked(BL5_Item parent, std::uint16_t tid);
    void writeChannels(const std::vector<LegacyChannel*>& channels, std::uint32_t runTime,
                       const ContinueQuery& query);
    // `undatedWhenNoMonth`: records whose month is 0 get only code, type and time.
    void writeMarkers(const std::vector<BeaconRecord>& records, bool undatedWhenNoMonth,
                      const ContinueQuery& query);
    bool capMarkers(BL5_Item logger, std::size_t& count);
    void writeNotes();
    void setRunTimeNotes(std::uint64_t milliseconds, std::uint64_t samples);
    // Saves the document at the output path (through a second work file); "Brindle Error: %0".
    bool saveTo(const ulvo::String& outputPath, const ulvo::String& failureText = {});
    // The setup-only conversion once the section is in the work file.
    bool finishSetupOnly(const ulvo::String& outputPath, const ContinueQuery* query);
    void closeDocument();
    static void deleteSpillFiles(const std::vector<LegacyChannel*>& channels);
    // Drops what a previous run left in a processor's channel table and its lists.
    template<typename Table>
    static void restartChannels(Table& table, std::vector<LegacyChannel*>& distinct,
                                std::vector<LegacyChannel*>& entries)
    {
        deleteSpillFiles(distinct);
        for (LegacyChannel& channel : table)
            channel.forget();
        distinct.clear();
        entries.clear();
    }
    static ulvo::String exceptionText(const std::exception& error);

    std::uint16_t m_loggerType;
    ProtectedSession m_session;
    std::unique_ptr<logger::WorkFile> m_work;
};

// Bounds-checked little-endian reads of a setup file's header: "Invalid setup file header."
std::uint16_t headerLe16(const std::vector<std::uint8_t>& bytes, std::size_t offset);
std::uint32_t headerLe32(const std::vector<std::uint8_t>& bytes, std::size_t offset);
std::uint8_t headerByte(const std::vector<std::uint8_t>& bytes, std::size_t offset);

} // namespace ryn::legacy
