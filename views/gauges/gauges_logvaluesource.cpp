#include "gauges_logvaluesource.h"

#include "log_channelsmodel.h"
#include "log_file.h"
#include "log_layer.h"
#include "log_logcontext.h"

#include <limits>

namespace ryn
{
namespace
{

// The layer list counts in unsigned; a larger index must not wrap onto a real layer.
bool fitsLayerIndex(std::uint64_t layer)
{
    return layer <= std::numeric_limits<unsigned>::max();
}

} // namespace

bool LogValueSource::setChannel(const ulvo::String& name)
{
    if (name == m_channel)
        return false;
    m_channel = name;
    return true;
}

ChannelsModel* LogValueSource::channels() const
{
    return m_project ? m_project->getChannelsModel() : nullptr;
}

bool LogValueSource::readableLayer(std::uint64_t layer) const
{
    return channels() && layer < m_project->getLayers().getActiveLayerCount();
}

bool LogValueSource::isValid() const
{
    if (!m_project)
        return false;
    const Layer* layer = m_project->getLayers().getLayer(kOwnLayer);
    LogFile* file = layer ? layer->getLogFile() : nullptr;
    return file && file->isLoaded() && file->hasChannel(m_channel);
}

double LogValueSource::getValue() const
{
    ChannelsModel* model = channels();
    return model ? model->cursorValue(m_channel, kOwnLayer) : 0.0;
}

double LogValueSource::getLayerValue(std::uint64_t layer, bool* valid) const
{
    const bool readable = readableLayer(layer);
    if (valid)
        *valid = readable;
    return readable ? channels()->cursorValue(m_channel, static_cast<unsigned>(layer)) : 0.0;
}

bool LogValueSource::hasValue(std::uint64_t layer) const
{
    return readableLayer(layer) && channels()->hasCursorValue(m_channel, static_cast<int>(layer));
}

bool LogValueSource::formatLayerValue(std::uint64_t layer, ulvo::String& out) const
{
    out.clear();
    if (!readableLayer(layer))
        return false;
    channels()->cursorValueText(out, m_channel, static_cast<int>(layer));
    return true;
}

void LogValueSource::getRange(double* min, double* max) const
{
    if (ChannelsModel* model = channels())
        model->getViewRange(m_channel, min, max);
}

int LogValueSource::getDecimalPlaces() const
{
    ChannelsModel* model = channels();
    return model ? model->decimalPlacesFor(m_channel) : 0;
}

bool LogValueSource::hasLayer(std::uint64_t layer) const
{
    return m_project && fitsLayerIndex(layer) &&
           m_project->getLayers().getLayer(static_cast<unsigned>(layer));
}

} // namespace ryn
