#pragma once
// Layer sets and the two list models that show them: the set list with the set names, and layer
// lists with the lap and file of each layer and its user offset.
#include "log_layer.h"

#include "ulvo_elementmodel.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"

namespace ryn
{

using LayerPtr = ulvo::RefCountedGuardedPtr<Layer>;

// Column 0 "Layer": the lap name, " - " and the log file's name (the lap name alone once the file
// is gone); column 1 "Offset": the user distance in metres where it is not 0, else the user time.
ulvo::String layerColumnTitle(int column);
ulvo::String layerColumnText(const Layer& layer, int column);

class LayerModelTraits : public ulvo::ModelTraits<LayerPtr>
{
public:
    LayerModelTraits();
    ulvo::String getDisplayText(const LayerPtr& layer, int column) const override;
};

using LayerListModel = ulvo::DequeModel<LayerPtr, LayerModelTraits>;

class LayerSet : public ulvo::RCObject
{
public:
    explicit LayerSet(const ulvo::String& name) : m_name(name) {}

    const ulvo::String& name() const { return m_name; }
    void setName(const ulvo::String& name) { m_name = name; }
    // Row 0 is the set's reference layer.
    LayerListModel& layers() { return m_layers; }
    const LayerListModel& layers() const { return m_layers; }

private:
    ulvo::String m_name;
    LayerListModel m_layers;
};

using LayerSetPtr = ulvo::RCPtr<LayerSet>;

// One untitled column of set names.
class LayerSetModelTraits : public ulvo::ModelTraits<LayerSetPtr>
{
public:
    LayerSetModelTraits();
    ulvo::String getDisplayText(const LayerSetPtr& set, int column) const override;
};

using LayerSetListModel = ulvo::DequeModel<LayerSetPtr, LayerSetModelTraits>;

} // namespace ryn
