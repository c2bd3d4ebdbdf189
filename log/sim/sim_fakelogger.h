#pragma once
// A KPD logger without hardware: the logger core runs tick by tick against generated channel
// values, its log memory is a file, and the run list of that memory is written the way a real
// logger holds it, so the KPD processor can read the result as after a download.
#include "sim_loggercore.h"

#include "setup_setupfile.h"
#include "setup_setuppreparer.h"

#include "ulvo_bufferref.h"
#include "ulvo_string.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ryn::kps
{

// A setup compiled beforehand: answers the image it was given.
class PrecompiledSetup : public ISetupPreparer
{
public:
    explicit PrecompiledSetup(std::vector<std::uint8_t> image) : m_image(std::move(image)) {}
    bool prepare(SetupFile& setup, const ulvo::String& path, std::vector<std::uint8_t>& image,
                 IssueList& report) override;

private:
    std::vector<std::uint8_t> m_image;
};

class FakeLogger : public FakeLoggerBase
{
public:
    using Generator = std::function<void(ulvo::BufferRef buffer, std::uint16_t offset, std::uint64_t time)>;

    explicit FakeLogger(std::shared_ptr<ISetupPreparer> preparer);
    ~FakeLogger() override;

    // A second generator of a name replaces the first.
    void addGenerator(const ulvo::String& name, std::function<std::uint64_t(std::uint64_t)> generator);
    // The setup file as a card holds it, or a bare storage document. Throws ulvo::Exception when
    // the setup cannot be loaded, prepared or taken by the core.
    void loadSetup(const ulvo::String& path, LoggerMemoryConfig config);
    void setLogFile(const ulvo::String& path);
    std::uint8_t start();
    std::uint8_t run(std::uint64_t ticks);
    std::uint8_t step();
    std::uint8_t stop();
    std::uint8_t saveRunList(const ulvo::String& path);
    void closeLogFile();

    std::uint64_t tick() const { return m_tick; }
    const std::vector<TriggerRecord>& triggers() const { return m_triggers; }
    SetupFile& setupFile() { return *m_setupFile; }
    const LoggerMemoryConfig& memoryConfig() const { return m_config; }

    std::uint8_t writeBlock(std::uint32_t headerSize, LoggerCore& core, bool textOnly) override;
    std::uint8_t readMemory(std::uint64_t address, std::uint16_t count, std::uint8_t* buffer) override;
    std::uint8_t readDatastore(DatastoreRequest& request) override;
    std::uint8_t writeDatastore(DatastoreRequest& request) override;
    std::uint8_t loadSource(StorageImageItem& item) override;

    Generator defaultGenerator;

private:
    struct TriggerPeriod
    {
        std::uint64_t period = 1;
        std::uint64_t phase = 0;
    };

    std::uint8_t applySetup(const ulvo::String& path);
    void initCore();
    void bindGenerator(const char* name, std::size_t length, std::uint16_t datastore);
    std::uint8_t loadCanSource(StorageImageItem& item);
    bool datastoreBytes(const DatastoreRequest& request, std::uint8_t*& bytes, std::uint16_t& size);
    std::uint64_t fileSize() const;

    std::vector<TriggerRecord> m_triggers;
    std::vector<TriggerPeriod> m_periods;
    std::vector<std::uint8_t> m_setupImage;
    std::vector<std::uint8_t> m_pageBuffer;
    std::vector<std::uint8_t> m_arena;
    std::vector<std::uint8_t> m_samples;
    std::vector<DecodedInstruction> m_decoded;
    ulvo::String m_logPath;
    int m_logFile = -1;
    std::vector<Generator> m_generators;
    std::map<std::string, Generator> m_registry;
    std::unique_ptr<SetupFile> m_setupFile;
    std::uint64_t m_tick = 0;
    LoggerMemoryConfig m_config;
    std::shared_ptr<ISetupPreparer> m_preparer;
    bool m_coreReady = false;
};

} // namespace ryn::kps
