/*
 * Names laps and keeps a layer's place among the others: its lap range, its distance from a
 * reference layer and the user's offsets. Ranges come from the log file through updateRange, and
 * updateOffset builds on them. It refreshes only its own layer, so the reference layer has to be
 * brought up to date before the others measure against it.
 */
#include "log_layer.h"

#include "ulvo_stringarg.h"

namespace ryn
{

ulvo::String lapName(int lapIndex, unsigned lapCount)
{
    // The order of the tests settles the overlaps. With 5 laps, 0 is "Out", 1 to 3 are numbered
    // and 4 is "In"; with a single lap, 0 is "Out" because the first lap is tested before the
    // last.
    if (lapIndex == -1 || lapCount == 0)
        return ulvo::translate(L"All");
    if (lapIndex < -1)
        return ulvo::translate(L"???");
    if (lapIndex == 0)
        return ulvo::translate(L"Out");
    if (static_cast<unsigned>(lapIndex) == lapCount - 1)
        return ulvo::translate(L"In");
    return ulvo::String(ulvo::translate(L"Lap %0").arg(lapIndex));
}

Layer::Layer(LogFile* logFile, int lapIndex) : m_logFile(logFile), m_lapIndex(lapIndex)
{
    updateRange();
}

Layer::Layer(const Layer& other)
    : ulvo::RefCountedGuardedObject(), m_logFile(other.m_logFile), m_lapRange(other.m_lapRange),
      m_lapIndex(other.m_lapIndex), m_referenceStart(other.m_referenceStart),
      m_offsetToReference(other.m_offsetToReference), m_enabled(other.m_enabled),
      m_userTimeOffset(other.m_userTimeOffset), m_userDistanceOffset(other.m_userDistanceOffset),
      m_changeSignal(other.m_changeSignal), m_activeIndex(other.m_activeIndex)
{
}

Layer& Layer::operator=(const Layer& other)
{
    if (this == &other)
        return *this;
    m_logFile = other.m_logFile;
    m_lapRange = other.m_lapRange;
    m_lapIndex = other.m_lapIndex;
    m_referenceStart = other.m_referenceStart;
    m_offsetToReference = other.m_offsetToReference;
    m_enabled = other.m_enabled;
    m_userTimeOffset = other.m_userTimeOffset;
    m_userDistanceOffset = other.m_userDistanceOffset;
    m_changeSignal = other.m_changeSignal;
    m_activeIndex = other.m_activeIndex;
    return *this;
}

Layer::~Layer()
{
    // Emitted from the destructor's body, while the members still exist for receivers to read.
    m_changeSignal(this);
}

void Layer::updateRange()
{
    if (LogFile* file = getLogFile())
        m_lapRange = file->getLapRange(m_lapIndex);
}

void Layer::updateOffset(Layer* reference)
{
    updateRange();
    // The reference itself gets a start of 0, not its own lap start.
    if (reference == this)
    {
        m_referenceStart = 0;
        m_offsetToReference = 0;
        return;
    }
    m_referenceStart = reference ? reference->m_lapRange.first : 0;
    // A lap starting at 5000 against a reference starting at 1000 gets 4000; with no reference it
    // gets 5000.
    m_offsetToReference = m_lapRange.first - m_referenceStart;
}

LayerOffsets Layer::getOffsets() const
{
    LayerOffsets offsets;
    if (LogFile* file = getLogFile())
        offsets = file->getLap(m_lapIndex);
    // Set after getLap, whose result replaces the whole structure.
    offsets.timeOffset = m_userTimeOffset;
    offsets.distanceOffset = m_userDistanceOffset;
    return offsets;
}

void Layer::setUserOffset(std::int64_t time, double distance)
{
    if (time == m_userTimeOffset && distance == m_userDistanceOffset)
        return;
    // Stored before the file announces the change, so listeners read the new offsets.
    m_userTimeOffset = time;
    m_userDistanceOffset = distance;
    if (LogFile* file = getLogFile())
        file->notifyOffsetsChanged();
}

ulvo::String Layer::getName() const
{
    LogFile* file = getLogFile();
    return lapName(m_lapIndex, file ? file->getLapCount() : 0);
}

bool Layer::operator==(const Layer& other) const
{
    return getLogFile() == other.getLogFile() && m_lapIndex == other.m_lapIndex &&
           m_userTimeOffset == other.m_userTimeOffset && m_userDistanceOffset == other.m_userDistanceOffset;
}

} // namespace ryn
