#pragma once
// The channel binding of a gauge: a channel, by name, of the project's log data, read at the
// shared cursor from the values the project's channel list keeps for it. Every missing piece (no
// project, no such layer, no loaded log, no such channel) gives a neutral answer, never a throw.
#include "gauges_valuesource.h"

namespace ryn
{

class ChannelsModel;
class LogContext;

class LogValueSource : public ValueSource
{
public:
    // The gauge's project, not owned; null detaches.
    void setProject(LogContext* project) { m_project = project; }
    LogContext* project() const { return m_project; }
    // True when the name changed; names differing only in case are different names.
    bool setChannel(const ulvo::String& name);
    const ulvo::String& channelName() const { return m_channel; }

    bool isValid() const override;
    void getDefaultLabel(ulvo::String& out) const override { out.clear(); }
    double getValue() const override;
    double getLayerValue(std::uint64_t layer, bool* valid) const override;
    bool hasValue(std::uint64_t layer) const override;
    bool formatLayerValue(std::uint64_t layer, ulvo::String& out) const override;
    void getRange(double* min, double* max) const override;
    bool isReal() const override { return true; }
    int getDecimalPlaces() const override;
    bool isActive() const override { return true; }
    bool hasLayer(std::uint64_t layer) const override;

private:
    // The source reads the main layer; consumers name other layers explicitly.
    static constexpr unsigned kOwnLayer = 0;

    // Null without a project.
    ChannelsModel* channels() const;
    // Below the project's layer count, with a channel list to read from.
    bool readableLayer(std::uint64_t layer) const;

    LogContext* m_project = nullptr;
    ulvo::String m_channel;
};

} // namespace ryn
