#pragma once
// One piece of log data shown in a project: a log file whole or one of its laps, with the offsets
// that place it against the other layers. The layer only observes its log file, so it copes with
// a file that is gone: no file, the last range, no laps, zero starts. GUI thread only.
#include "log_file.h"

#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

// "All" for the whole log or a log without laps, "???" below -1, "Out" for the first lap, "In"
// for the last and "Lap n" between, translated.
ulvo::String lapName(int lapIndex, unsigned lapCount);

class Layer : public ulvo::RefCountedGuardedObject
{
public:
    // Lap -1 is the whole log.
    Layer(LogFile* logFile, int lapIndex);
    // The copy listens with the source's connections on a signal of its own.
    Layer(const Layer& other);
    Layer& operator=(const Layer& other);
    // Tells the change signal's receivers first.
    ~Layer() override;

    LogFile* getLogFile() const { return m_logFile.get(); }
    int getLapIndex() const { return m_lapIndex; }
    const TimeRange& getLapRange() const { return m_lapRange; }
    // The lap range again from the log file; kept when the file is gone.
    void updateRange();
    // Refreshes the range, then measures this lap's start from the reference's current start.
    void updateOffset(Layer* reference);
    std::int64_t getReferenceStart() const { return m_referenceStart; }
    std::int64_t getOffsetToReference() const { return m_offsetToReference; }

    // The lap's start with the user offset; a zero start for the whole log or a file that is gone.
    LayerOffsets getOffsets() const;
    // The log file announces a change; equal values change nothing (a NaN distance always does).
    void setUserOffset(std::int64_t time, double distance);
    std::int64_t getUserTimeOffset() const { return m_userTimeOffset; }
    double getUserDistanceOffset() const { return m_userDistanceOffset; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // The position in its layer set, counting disabled layers, as the last rebuild wrote it.
    std::int32_t getActiveIndex() const { return m_activeIndex; }
    void setActiveIndex(std::int32_t index) { m_activeIndex = index; }
    // 0 for a plain layer; traces of channels marked for plain layers only stay empty otherwise.
    std::int32_t getStyleIndex() const { return m_styleIndex; }
    void setStyleIndex(std::int32_t index) { m_styleIndex = index; }

    ulvo::String getName() const;
    // Same log file (both gone counts as the same), lap and user offsets.
    bool operator==(const Layer& other) const;

    // Emitted with the layer as it is destroyed.
    ulvo::Signal<Layer*>& changeSignal() { return m_changeSignal; }

private:
    ulvo::GuardedPtr<LogFile> m_logFile;
    TimeRange m_lapRange{0, 0};
    int m_lapIndex;
    std::int64_t m_referenceStart = 0;
    std::int64_t m_offsetToReference = 0;
    bool m_enabled = true;
    std::int64_t m_userTimeOffset = 0;
    double m_userDistanceOffset = 0.0;
    ulvo::Signal<Layer*> m_changeSignal;
    std::int32_t m_activeIndex = 0;
    std::int32_t m_styleIndex = 0;
};

} // namespace ryn
