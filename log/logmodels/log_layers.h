#pragma once
// The layer sets of a project: which set is current, its enabled layers (row 0 is the main
// layer), the log files it shows, and the appearance of every layer index. Listeners hear
// LayersChanged when the active layers differ after a rebuild and LayerConfigChanged when an
// appearance changes; a listener that throws is logged and the others still hear. GUI thread only.
#include "log_layerconfig.h"
#include "log_layericons.h"
#include "log_layerset.h"
#include "log_logfilesource.h"

#include "ulvo_coloursource.h"
#include "ulvo_eventhandlers.h"
#include "ulvo_guarded.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ulvo
{
class Archive;
}

namespace ryn
{

namespace events
{

struct LayersChanged
{
    bool mainLayerChanged = false;
};

struct LayerConfigChanged
{
};

} // namespace events

// One live active layer as the log files are told of it.
struct LayerDescription
{
    std::int32_t activeIndex = 0;
    std::int32_t lap = -1;
    // The layer's lap start minus the reference layer's.
    std::int64_t alignment = 0;
    LayerOffsets offsets;
    std::int64_t lapStart = 0;
    LogFile* logFile = nullptr;
};

class Layers : public ulvo::GuardedObject, public ulvo::gui::wx::IColourObserver
{
public:
    // `source` finds and shortens log file paths when loading and saving; it may be null.
    explicit Layers(LogFileSource* source);
    ~Layers() override;
    Layers(const Layers&) = delete;
    Layers& operator=(const Layers&) = delete;

    // Active layers; null past the end or for a layer that died.
    Layer* getLayer(unsigned index) const;
    Layer* getMainLayer() const { return getLayer(0); }
    LogFile* getMainLogFile() const;
    unsigned getActiveLayerCount() const { return static_cast<unsigned>(m_active.count()); }
    bool isEmpty() const { return m_active.count() == 0; }
    LayerSet* getCurrentSet() const { return m_current; }
    LayerListModel& getCurrentSetLayers() { return m_current->layers(); }
    LayerSetListModel& getLayerSetModel() { return m_sets; }
    LayerListModel& getActiveLayers() { return m_active; }
    // In the current set, counting disabled layers; -1 when absent.
    int indexOfLayer(const Layer* layer) const;
    const std::vector<LogFile*>& getLogFiles() const { return m_logFiles; }
    Layer* getHighlightedLayer() const { return m_highlighted.get(); }
    void setHighlightedLayer(Layer* layer) { m_highlighted = layer; }
    std::vector<LayerDescription> describeActiveLayers() const;
    void collectLayers(LogFile* logFile, int lap, LayerListModel& model) const;

    // Changes of the current set; each refreshes.
    void setMainLayer(LogFile* logFile, int lap);
    void setMainLayerToFastestLap(LogFile* logFile);
    void setMainLap(int lap);
    void toggleLayer(LogFile* logFile, int lap);
    void addLayer(LogFile* logFile, int lap);
    void appendLayer(const LayerPtr& layer);
    // Replaces the layer at `position` (announcing that row), or appends past the end.
    void setLayerAt(LogFile* logFile, int lap, unsigned position);
    void removeLayer(LogFile* logFile, int lap);
    void removeLayerObject(const LayerPtr& layer);
    // -1 moves towards row 0, which makes the layer the reference.
    void moveLayer(const LayerPtr& layer, int step);
    void moveLayerUp(const LayerPtr& layer) { moveLayer(layer, -1); }
    void moveLayerDown(const LayerPtr& layer) { moveLayer(layer, 1); }
    // Removes the file's layers from every set.
    void removeLogFile(LogFile* logFile);
    void logFileChanged(LogFile* logFile);
    void logFileLoadFinished(bool succeeded, LogFile* logFile);

    // Sets. Adding and removing leave the active layers as they are until the next refresh.
    int addLayerSet(const ulvo::String& name);
    void selectLayerSet(LayerSet* set);
    void removeLayerSet(int row);

    void addEventHandler(ulvo::GuardedObject* receiver) { m_handlers.add(receiver); }
    void refresh();
    void rebuildActiveLayers();

    // Appearance per layer index; the vector grows on first access.
    LayerConfig& getLayerConfig(unsigned index);
    LayerConfig& layerConfig(unsigned index) { return getLayerConfig(index); }
    ulvo::gui::wx::SmartColour& getLayerColour(unsigned index);
    double getAlpha(unsigned index) { return config(index).alpha; }
    double getSaturation(unsigned index) { return config(index).saturation; }
    double getHsvValue(unsigned index) { return config(index).hsvValue; }
    double getHueOffset(unsigned index) { return config(index).hueOffset; }
    double getLineWidth(unsigned index) { return config(index).lineWidth; }
    LayerColourMode getColourMode(unsigned index) { return config(index).colourMode; }
    void setAlpha(unsigned index, double value) { setFactor(config(index).alpha, value); }
    void setSaturation(unsigned index, double value) { setFactor(config(index).saturation, value); }
    void setHsvValue(unsigned index, double value) { setFactor(config(index).hsvValue, value); }
    void setHueOffset(unsigned index, double value) { setFactor(config(index).hueOffset, value); }
    void setLineWidth(unsigned index, double value) { setFactor(config(index).lineWidth, value); }
    void setColourMode(unsigned index, LayerColourMode mode);
    bool setColourModeQuietly(unsigned index, LayerColourMode mode);
    // The index's colour follows `source` from now on. Throws CircularReferenceError when it would
    // follow itself; the old source stays.
    void setLayerColour(unsigned index, ulvo::gui::wx::SmartColour& source);
    void releaseColours();

    // Redraws every index whose colour moved since its icons were drawn, then answers index's.
    const LayerIcons& getLayerIcons(unsigned index);
    // The icons of the layer's row in the current set; empty for a layer outside it.
    ulvo::gui::wx::Icon layerIcon(const Layer* layer);
    ulvo::gui::wx::Icon layerSwatch(const Layer* layer);
    static ulvo::gui::wx::Icon genericLayerIcon();
    // n by n pixels at a scale in percent.
    static std::pair<unsigned, unsigned> iconSize(unsigned scale);

    // Both directions; a loading archive refreshes at the end.
    void serialize(ulvo::Archive& archive);

    void onColourChanged(ulvo::gui::wx::IColourSource* source) override;

private:
    LayerConfig& config(unsigned index);
    void ensureDefaultColour(unsigned index);
    void setFactor(double& stored, double value);
    bool removeLayersOf(LayerSet& set, LogFile* logFile, int lap);
    int rowOf(const LayerSet& set, const Layer* layer) const;
    template<class E>
    void send(const E& event)
    {
        m_handlers.dispatchCatching(event);
    }
    void saveSets(ulvo::Archive& archive);
    void loadSets(ulvo::Archive& archive);
    void saveAppearance(ulvo::Archive& archive);
    void loadAppearance(ulvo::Archive& archive);

    ulvo::EventHandlerList m_handlers;
    std::vector<LayerConfig> m_configs;
    std::vector<LayerIcons> m_icons;
    std::vector<LogFile*> m_logFiles;
    LogFileSource* m_source;
    LayerSetListModel m_sets;
    LayerSet* m_current = nullptr;
    LayerListModel m_active;
    LayerPtr m_highlighted;
    std::vector<Layer> m_previous;
};

// The colour mode a layer index starts with: Palette for index 0, Fixed for the others.
LayerColourMode defaultColourMode(unsigned index);

} // namespace ryn
