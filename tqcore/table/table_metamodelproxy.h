#pragma once
// Shows a table model with its rows and columns swapped and/or mirrored, as a grid's orientation
// asks, keeping the cells' texts formatted once and an optional decimal-places override.
#include "table_imetamodel.h"

#include "ulvo_modelproxyorient.h"
#include "ulvo_scopedconnection.h"

enum ModelOrient : int
{
    ModelOrientNormal = 0,
    ModelOrientSwapped = 1,
    ModelOrientInvertX = 2,
    ModelOrientInvertY = 4,
};

class AbstractMetaModelProxy : public IMetaModel
{
public:
    AbstractMetaModelProxy();
    ~AbstractMetaModelProxy() override = 0;

    void setSource(IMetaModel* source, int flags);
    IMetaModel* source() const { return m_source.get(); }
    int orientation() const { return m_orient.orientation(); }
    void setDecimalPlaces(int decimals);
    int decimalPlacesOverride() const { return m_decimals; }

    // ulvo::Model
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    int columnCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    ulvo::String rowHeaderText(int row,
                               const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String columnHeaderText(int column,
                                  const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::Model* sourceModel() const override;
    ulvo::ModelIndex mapToSource(const ulvo::ModelIndex& index) const override;
    ulvo::ModelIndex mapFromSource(const ulvo::ModelIndex& index) const override;
    ulvo::ModelSelection mapSelectionToSource(const ulvo::ModelSelection& selection) const override;
    ulvo::ModelSelection mapSelectionFromSource(const ulvo::ModelSelection& selection) const override;

    // IMetaModel
    void touch() override;
    void formatValue(ulvo::String& out, const ulvo::ModelIndex& index, int decimals, int* state) override;
    void valueText(ulvo::String& out, const ulvo::ModelIndex& index) override;
    bool isValidIndex(const ulvo::ModelIndex& index) const override;
    void offsetSelection(const MetaSelection& selection, float delta) override;
    void scaleSelection(const MetaSelection& selection, double percent, bool toPercent) override;
    void stepSelection(const MetaSelection& selection, int steps) override;
    void stepValues(const ulvo::ModelSelection& selection, int steps) override;
    void setSelectionValue(const MetaSelection& selection, const Var& value) override;
    int valueState(const ulvo::ModelIndex& index) override;
    int cachedValueState(const ulvo::ModelIndex& index) override;
    Var rawValue(const ulvo::ModelIndex& index, int* state) override;
    Var realValue(const ulvo::ModelIndex& index, int* state) override;
    Var defaultRawValue(const ulvo::ModelIndex& index) override;
    Var defaultRealValue(const ulvo::ModelIndex& index) override;
    bool setRawValue(const Var& raw, const ulvo::ModelIndex& index, int flags) override;
    bool setRealValue(const Var& real, const ulvo::ModelIndex& index, int flags) override;
    ryn::MetaObject* metaObject() const override;
    ryn::MetaObject* axis(std::size_t dimension) const override;
    void name(ulvo::String& out) const override;
    std::size_t dimensionCount() const override;
    void axisValueText(ulvo::String& out, std::size_t dimension, int index) const override;
    void axisName(ulvo::String& out, std::size_t dimension) const override;
    void setAssociatedObject(ulvo::GuardedObject* object) override;
    ulvo::GuardedObject* associatedObject() const override;
    void refreshRealValues() override;
    // Only while a source is bound.
    ulvo::Signal<>& changedSignal() override;
    bool moveSelection(MetaSelection& selection, int dx, int dy) override;
    bool moveCurrent(MetaSelection& selection, int dx, int dy) override;
    bool selectEdge(MetaSelection& selection, int dx, int dy) override;
    bool extendToEdge(MetaSelection& selection, int dx, int dy) override;
    // Only while a source is bound.
    const std::vector<MetaModelView*>& views() const override;
    void addView(MetaModelView* view) override;
    void removeView(MetaModelView* view) override;
    void setValueConsumer(void* consumer, bool attach) override;
    void updateColourRange() override;
    ColourRange& colourRange() override;
    void setColourRangeMode(int mode) override;
    void setColourRangeLow(const Var& value) override;
    void setColourRangeHigh(const Var& value) override;
    bool isEditable() const override;
    int decimalPlaces() const override;
    void sampleText(ulvo::String& out) const override;
    Var maximum() override;
    Var minimum() override;
    ulvo::String valueToText(const Var& value) override;
    bool axesMonotonic() override;

private:
    std::size_t mappedDimension(std::size_t dimension) const;
    int mapAxisIndex(std::size_t dimension, int index) const;
    void mapMove(int& dx, int& dy) const;
    void refreshTextCache();
    void onSourceDataChanged(const ulvo::ModelSelection& cells);

    ulvo::GuardedPtr<IMetaModel> m_source;
    ulvo::ModelProxyOrient m_orient;
    int m_decimals = -1;
    std::vector<ulvo::String> m_textCache;
    int m_cachedRows = 0;
    int m_cachedColumns = 0;
    bool m_cacheStale = true;
    ulvo::ScopedConnection m_sourceConnection;
    ulvo::ScopedConnection m_orientConnection;
};

class MetaModelProxy : public AbstractMetaModelProxy
{
public:
    ~MetaModelProxy() override;
};
