#pragma once
// A log channel whose samples a maths script computes. To its readers it is an ordinary channel;
// behind that it compiles its script on first use against its log file's maths context, follows
// the time base the script chose, and evaluates blocks on demand through its evaluator.
//
// The data-source core knows some operations by other names:
//   needsCompile -> isStale             getErrorInfo -> getStatus
//   needsRefresh -> refresh             resetEvaluation -> resetProgram
//   release -> releaseProgram           compiledGeneration -> compiledRevision
//   appendDependencies -> collectDependencies
// and the notifications: stale -> cancelLimits, data changed -> queueLimits, updated ->
// notifyChannelChanged, samples changed -> the host's channelChanged.
#include "maths_channelevaluator.h"
#include "maths_layerrecord.h"
#include "maths_mathinfo.h"

#include "log_channel.h"

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace ryn
{

class MathChannel : public LogChannel
{
public:
    // Compiles nested through channels that read channels stop at this depth.
    static constexpr int kMaxCompileDepth = 256;

    // Works on its own copy of the definition, with the maths defaults applied; an adjustment
    // definition gets its script generated.
    MathChannel(const LogChannelInfoPtr& definition, LogDataSource* source);
    ~MathChannel() override;

    std::uint64_t readSamples(SampleBlock& block, std::uint64_t* nextIndex) override;
    bool findSampleIndex(std::int64_t time, std::uint64_t* index) override;
    std::int64_t getSampleTime(std::uint64_t index) override;
    // Never raises: every failure ends in the status.
    MathStatus compile() override;
    bool isStale() override;
    bool hasData() override;
    bool onChannelChanged(LogChannel* changed) override;
    bool refresh() override;
    std::int64_t getEndTime() override;
    bool getStoredRange(std::uint64_t* first, std::uint64_t* second) override;
    void getStatus(ulvo::String& text, ulvo::String& detail, MathStatus& status) override;
    void releaseProgram() override;
    void setMathContext(const ulvo::RCPtrConst<MathInfo>& context) override;
    bool isMaths() override { return true; }
    void resetProgram() override;
    std::uint32_t compiledRevision() override;
    void collectDependencies(std::vector<LogChannelPtr>& channels) override;

    bool onLookupTableChanged(const ulvo::String& name);
    // Nothing when mode and records equal the stored ones.
    void setLayerRecords(const std::vector<MathLayerRecord>& layers, std::int32_t mode);
    // The data source's layer list as records: each layer's source at its lap start, shifted by
    // its alignment to the main layer and its own offsets; mode 1 aligns by distance.
    void setLayers(const LayerList& layers, std::int32_t mode) override;
    void invalidateAndNotify();
    bool updateDefinition(const LogChannelInfoPtr& definition) override;
    // Functions are lookup tables to a program.
    bool onMathFunctionChanged(const ulvo::String& name) override { return onLookupTableChanged(name); }
    void setEvaluationError(const ulvo::String& text, const ulvo::String& detail);
    void setScript(const ulvo::String& text);
    ulvo::String getScript();
    void requestService();

    // The commit rules, applied by the evaluator under its write lock: whether the result
    // belongs to the generation asked for.
    bool applyCompileResult(const MathProgram* program, std::int32_t generation,
                            const MathCompileStatus& status);

    MathChannelEvaluator& evaluator() { return *m_evaluator; }
    // Raised by every invalidation, so that the channels reading this one notice the change.
    std::uint32_t dataVersion() const { return m_dataVersion.load(std::memory_order_acquire); }

private:
    struct CompileRound;
    struct CompileAttempt
    {
        std::thread::id thread;
        std::int32_t snapshot = 0;
        bool recorded = false;
        int parseLength = 1;
        std::vector<MathLayerRecord> layers{};
        std::int32_t mode = 0;
        ulvo::String script{};
        ulvo::RCPtrConst<MathInfo> context{};
        std::unique_ptr<MathProgram> program{};
    };

    // Channel lock held.
    void invalidate();
    // Channel lock held: the next context made holds the change, the ones made so far do not.
    void awaitNewerContext();
    bool needsCompileLocked() const { return m_compiledGeneration != m_requestedGeneration; }
    bool isFixedRate(std::int64_t& period) const;
    // One compile of the current generation; false when it must be tried again.
    bool compileOnce(CompileRound& round);
    // Under the channel lock: false when there is nothing to compile; raises the refusals.
    bool beginCompile(CompileRound& round, CompileAttempt& attempt);
    void endCompile(CompileAttempt& attempt);
    void failCompile(CompileRound& round, CompileAttempt& attempt, const ulvo::String& message);
    // The message of the first channel the program reads that did not compile.
    ulvo::String failedSourceMessage(const MathProgram& program) const;
    void notifyUpdated() { notifyChannelChanged(); }
    void notifySamplesChanged();

    std::unique_ptr<MathChannelEvaluator> m_evaluator;
    MathCompileStatus m_status;
    ulvo::String m_errorText;
    ulvo::String m_errorDetail;
    std::int32_t m_requestedGeneration = 1;
    std::int32_t m_compiledGeneration = 0;
    std::vector<LogChannelPtr> m_dependencies;
    std::vector<MathLayerRecord> m_layers;
    std::int32_t m_layerMode = 0;
    std::map<std::thread::id, std::int32_t> m_compilingThreads;
    ulvo::RCPtrConst<MathInfo> m_context;
    bool m_updatePending = true;
    // Only a context with a greater serial was made after the change that set m_updatePending.
    std::uint64_t m_updateAfter = 0;
    std::atomic<std::uint32_t> m_dataVersion{0};
};

// The maths defaults on a definition: rate override, 64-bit reals, a sensor, no rate yet.
void applyMathsDefaults(LogChannelInfo& definition);

// Lets the data sources make maths channels; the program calls it once at start-up.
void installMathChannels();

} // namespace ryn
