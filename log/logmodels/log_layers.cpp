/*
 * Keeps the layer sets and derives the active layers from the current one. The editing methods
 * change rows of a set and then call refresh, which rebuilds the file list, has the layers
 * recompute their offsets against row 0 and hands over to rebuildActiveLayers. That step filters
 * the enabled layers into m_active, compares them with the copies in m_previous and sends
 * LayersChanged on a difference. m_current is a plain pointer to a set that m_sets holds, so it
 * must be moved or cleared whenever that set goes.
 */
#include "log_layers.h"

#include "ulvo_modelselection.h"
#include "ulvo_stringarg.h"

#include <algorithm>

namespace ryn
{
namespace
{

ulvo::String firstSetName()
{
    return ulvo::translate(L"Layer Set 0");
}

// User offsets do not count here: two layers of the same lap with different offsets both match, so
// removal by file and lap takes them together.
bool sameLayerOf(const Layer& layer, LogFile* logFile, int lap)
{
    return layer.getLapIndex() == lap && layer.getLogFile() == logFile;
}

} // namespace

// saveAppearance leaves out a mode equal to this default and loadAppearance puts it back, so a
// change here also changes how stored projects without a mode are read.
LayerColourMode defaultColourMode(unsigned index)
{
    return index == 0 ? LayerColourMode::Palette : LayerColourMode::Fixed;
}

Layers::Layers(LogFileSource* source) : m_source(source)
{
    m_sets.append(LayerSetPtr(new LayerSet(firstSetName())));
    m_current = m_sets.element(0).get();
    setColourMode(0, LayerColourMode::Palette);
    setColourMode(1, LayerColourMode::Fixed);
    setAlpha(1, 0.8);
}

Layers::~Layers()
{
    // The colours are shared objects that may outlive this one; they must not keep it as an
    // observer.
    releaseColours();
}

Layer* Layers::getLayer(unsigned index) const
{
    if (index >= getActiveLayerCount())
        return nullptr;
    return m_active.element(static_cast<int>(index)).get();
}

LogFile* Layers::getMainLogFile() const
{
    const Layer* main = getMainLayer();
    return main ? main->getLogFile() : nullptr;
}

int Layers::rowOf(const LayerSet& set, const Layer* layer) const
{
    if (!layer)
        return -1;
    const auto& layers = set.layers().elements();
    const auto found = std::find_if(layers.begin(), layers.end(),
                                    [layer](const LayerPtr& candidate) { return candidate.get() == layer; });
    // The search goes by object identity, so two layers of the same lap have different rows.
    return found == layers.end() ? -1 : static_cast<int>(found - layers.begin());
}

int Layers::indexOfLayer(const Layer* layer) const
{
    return rowOf(*m_current, layer);
}

std::vector<LayerDescription> Layers::describeActiveLayers() const
{
    std::vector<LayerDescription> descriptions;
    for (int row = 0; row < m_active.count(); ++row)
    {
        const Layer* layer = m_active.element(row).get();
        // A null row leaves a gap instead of shifting the rest: with row 1 null, rows 0 and 2 are
        // described, and activeIndex still fits getLayer.
        if (!layer)
            continue;
        LayerDescription description;
        description.activeIndex = row;
        description.lap = layer->getLapIndex();
        description.alignment = layer->getOffsetToReference();
        description.offsets = layer->getOffsets();
        description.lapStart = layer->getLapRange().first;
        description.logFile = layer->getLogFile();
        descriptions.push_back(description);
    }
    return descriptions;
}

void Layers::collectLayers(LogFile* logFile, int lap, LayerListModel& model) const
{
    model.clear();
    for (const LayerPtr& layer : m_current->layers().elements())
        if (layer && sameLayerOf(*layer, logFile, lap))
            model.append(layer);
}

bool Layers::removeLayersOf(LayerSet& set, LogFile* logFile, int lap)
{
    LayerListModel& layers = set.layers();
    bool removed = false;
    // Going from the last row down keeps a removal from shifting rows still to be visited. The
    // caller refreshes.
    for (int row = layers.count() - 1; row >= 0; --row)
    {
        const Layer* layer = layers.element(row).get();
        if (layer && sameLayerOf(*layer, logFile, lap))
        {
            layers.removeAt(row);
            removed = true;
        }
    }
    return removed;
}

void Layers::setMainLayer(LogFile* logFile, int lap)
{
    LayerListModel& layers = m_current->layers();
    if (layers.count() > 0)
    {
        const Layer* first = layers.element(0).get();
        if (first && sameLayerOf(*first, logFile, lap))
            return;
    }
    // Row 0 is not the wanted lap at this point, so it survives this removal and is still the old
    // main layer below. Example: with rows A1, B2, A1, C3 and C3 wanted, this leaves A1, B2, A1;
    // the next step leaves B2, and the insert gives C3, B2.
    removeLayersOf(*m_current, logFile, lap);
    if (layers.count() > 0)
    {
        // The old reference and its duplicates give way.
        const LayerPtr old = layers.element(0);
        if (old)
            removeLayersOf(*m_current, old->getLogFile(), old->getLapIndex());
    }
    layers.insert(0, LayerPtr(new Layer(logFile, lap)));
    refresh();
}

void Layers::setMainLayerToFastestLap(LogFile* logFile)
{
    if (!logFile)
        return;
    const ulvo::RCPtr<LogDataLapInfo> laps = logFile->lapInfo();
    if (!laps)
        return;
    // Anything below -1 becomes -1. Saving skips negative laps and loading starts from -1, so -1
    // is the one negative value that fits the project format.
    setMainLayer(logFile, std::max(laps->fastestLap(), -1));
}

void Layers::setMainLap(int lap)
{
    setMainLayer(getMainLogFile(), lap);
}

void Layers::toggleLayer(LogFile* logFile, int lap)
{
    const LayerPtr main(getMainLayer());
    // With a lap present twice, one call removes both layers and the next call adds a single one.
    if (!removeLayersOf(*m_current, logFile, lap))
        m_current->layers().append(LayerPtr(new Layer(logFile, lap)));
    refresh();
}

void Layers::addLayer(LogFile* logFile, int lap)
{
    appendLayer(LayerPtr(new Layer(logFile, lap)));
}

void Layers::appendLayer(const LayerPtr& layer)
{
    m_current->layers().append(layer);
    refresh();
}

void Layers::setLayerAt(LogFile* logFile, int lap, unsigned position)
{
    LayerListModel& layers = m_current->layers();
    LayerPtr layer(new Layer(logFile, lap));
    if (position < static_cast<unsigned>(layers.count()))
    {
        const int row = static_cast<int>(position);
        // The element is overwritten in place, past the model's own row operations, so the change
        // has to be announced by hand.
        layers.element(row) = layer;
        layers.notifyIndexChanged(layers.index(row, 0, ulvo::ModelIndex::invalid), ulvo::RoleText, nullptr);
    }
    else
        layers.append(layer);
    refresh();
}

void Layers::removeLayer(LogFile* logFile, int lap)
{
    if (m_current->layers().count() > 0 && removeLayersOf(*m_current, logFile, lap))
        refresh();
}

void Layers::removeLayerObject(const LayerPtr& layer)
{
    LayerListModel& layers = m_current->layers();
    if (rowOf(*m_current, layer.get()) < 0)
        return;
    for (int row = layers.count() - 1; row >= 0; --row)
        if (layers.element(row).get() == layer.get())
            layers.removeAt(row);
    layers.notifyAllChanged();
    refresh();
}

void Layers::moveLayer(const LayerPtr& layer, int step)
{
    const int row = rowOf(*m_current, layer.get());
    if (row < 0)
        return;
    LayerListModel& layers = m_current->layers();
    layers.moveRows(ulvo::ModelSelection(layers.index(row, 0, ulvo::ModelIndex::invalid)), step);
    // A move into or out of row 0 changes the reference, which makes the offsets of the other
    // layers stale until this refresh.
    refresh();
}

void Layers::removeLogFile(LogFile* logFile)
{
    // The other sets are searched too, or selecting one later would bring layers of the removed
    // file back.
    for (const LayerSetPtr& set : m_sets.elements())
    {
        LayerListModel& layers = set->layers();
        for (int row = layers.count() - 1; row >= 0; --row)
        {
            const Layer* layer = layers.element(row).get();
            if (layer && layer->getLogFile() == logFile)
                layers.removeAt(row);
        }
    }
    refresh();
}

void Layers::logFileChanged(LogFile* logFile)
{
    const auto& layers = m_current->layers().elements();
    // Other sets can wait: selectLayerSet refreshes when one of them becomes current.
    if (std::any_of(layers.begin(), layers.end(),
                    [logFile](const LayerPtr& layer) { return layer && layer->getLogFile() == logFile; }))
        refresh();
}

void Layers::logFileLoadFinished(bool succeeded, LogFile* logFile)
{
    if (!succeeded)
        removeLogFile(logFile);
    refresh();
}

int Layers::addLayerSet(const ulvo::String& name)
{
    // The count before appending is the new set's row: with two sets present, the answer is 2.
    const int row = m_sets.count();
    m_sets.append(LayerSetPtr(new LayerSet(name)));
    return row;
}

void Layers::selectLayerSet(LayerSet* set)
{
    if (set == m_current)
        return;
    // Null is accepted and ends up as row 0, because refresh fills in a missing current set.
    m_current = set;
    refresh();
}

void Layers::removeLayerSet(int row)
{
    // The removed set stays alive until the next refresh replaces the active layers.
    m_sets.removeRow(row);
    // The set that moved up into the removed row becomes current, or the one before it if the last
    // was removed, whichever set was current before. Example: of three sets, removing row 2 leaves
    // two, so row 1 is taken; removing row 0 takes the former row 1.
    const int count = m_sets.count();
    if (count == 0)
    {
        m_sets.append(LayerSetPtr(new LayerSet(firstSetName())));
        m_current = m_sets.element(0).get();
    }
    else if (row >= 0 && row < count)
        m_current = m_sets.element(row).get();
    else if (row - 1 >= 0 && row - 1 < count)
        m_current = m_sets.element(row - 1).get();
    else
        m_current = m_sets.element(0).get();
}

void Layers::refresh()
{
    m_logFiles.clear();
    if (m_sets.count() == 0)
        m_sets.append(LayerSetPtr(new LayerSet(firstSetName())));
    if (!m_current)
        m_current = m_sets.element(0).get();
    const auto& layers = m_current->layers().elements();
    // The reference is row 0 of the set, enabled or not, while getMainLayer answers the first
    // active layer. The two differ when row 0 is disabled.
    Layer* reference = layers.empty() ? nullptr : layers.front().get();
    for (const LayerPtr& layer : layers)
    {
        LogFile* file = layer ? layer->getLogFile() : nullptr;
        if (!file)
            continue;
        if (std::find(m_logFiles.begin(), m_logFiles.end(), file) == m_logFiles.end())
            m_logFiles.push_back(file);
        layer->updateOffset(reference);
    }
    rebuildActiveLayers();
}

void Layers::rebuildActiveLayers()
{
    m_active.clear();
    std::int32_t position = 0;
    for (const LayerPtr& layer : m_current->layers().elements())
    {
        if (!layer)
            continue;
        // Disabled layers are counted as well. With A, a disabled B and C, C gets index 2 although
        // it stands at row 1 of m_active.
        layer->setActiveIndex(position++);
        if (layer->isEnabled())
            m_active.append(layer);
    }
    // Copies, not pointers: a layer edited in place is still the same object, so only its earlier
    // value can show the difference.
    std::vector<Layer> now;
    now.reserve(static_cast<std::size_t>(m_active.count()));
    for (const LayerPtr& layer : m_active.elements())
        now.push_back(*layer);
    // Going from no layers to some is not a change of the main layer: the event then goes out with
    // mainLayerChanged false. Losing the last layer does count as one.
    const bool mainChanged = !m_previous.empty() && (now.empty() || !(now.front() == m_previous.front()));
    const bool changed =
        now.size() != m_previous.size() || !std::equal(now.begin(), now.end(), m_previous.begin());
    // Stored before sending, so a handler that refreshes again compares with the new state and
    // does not announce the same change twice.
    m_previous = std::move(now);
    if (changed)
        send(events::LayersChanged{mainChanged});
}

} // namespace ryn
