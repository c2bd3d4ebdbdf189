#pragma once
// The table model over a meta object: cells, cached real values and cell states, the weighted
// edits, the axes test and the colour range. The model never changes the object's shape; it
// follows the object's change signal.
#include "table_imetamodel.h"
#include "table_metaobject.h"
#include "table_setvaluetarget.h"

#include "ulvo_scopedconnection.h"

#include <cstdint>
#include <functional>

class MetaModel : public IMetaModel,
                  public tqcore::ISetValueTarget<MetaSelection>,
                  public tqcore::IRawValueLookup
{
public:
    MetaModel();
    explicit MetaModel(ryn::MetaObject* object);
    // Closes every view still attached, in the order they were attached.
    ~MetaModel() override;

    // How a view is closed when its model goes; the windows' area installs it at start-up.
    using ViewCloser = std::function<void(MetaModelView*)>;
    static void setViewCloser(ViewCloser closer);

    // ulvo::Model
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    int columnCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    ulvo::String rowHeaderText(int row,
                               const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String columnHeaderText(int column,
                                  const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::ItemFlags flags(const ulvo::ModelIndex& index) const override;
    bool setData(const ulvo::ModelIndex& index, int role, const ulvo::Variant& value) override;

    // IMetaModel
    void touch() override {}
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
    ulvo::Signal<>& changedSignal() override { return m_changed; }
    bool moveSelection(MetaSelection& selection, int dx, int dy) override;
    bool moveCurrent(MetaSelection& selection, int dx, int dy) override;
    bool selectEdge(MetaSelection& selection, int dx, int dy) override;
    bool extendToEdge(MetaSelection& selection, int dx, int dy) override;
    const std::vector<MetaModelView*>& views() const override { return m_views; }
    void addView(MetaModelView* view) override;
    void removeView(MetaModelView* view) override;
    void setValueConsumer(void* consumer, bool attach) override;
    void updateColourRange() override;
    ColourRange& colourRange() override { return m_colourRange; }
    void setColourRangeMode(int mode) override;
    void setColourRangeLow(const Var& value) override;
    void setColourRangeHigh(const Var& value) override;
    bool isEditable() const override;
    int decimalPlaces() const override;
    void sampleText(ulvo::String& out) const override;
    Var maximum() override;
    Var minimum() override;
    Var textToValue(const ulvo::String& text) override { return IMetaModel::textToValue(text); }
    bool axesMonotonic() override;
    void beginUpdate() override;
    void endUpdate() override;
    virtual bool isMetaModel() const { return true; }

    // tqcore::IRawValueLookup: the object's real value of a raw value at the whole-object site.
    Var toReal(const Var& raw) const override;

    // The cached real value of a valid cell; throws ulvo::Exception for any other index.
    double& getRVal(const ulvo::ModelIndex& index);
    void setMetaObject(ryn::MetaObject* object);
    // Told when a colour-range setting changes, so the owner can mark its document modified.
    void setModifiedHandler(std::function<void()> handler) { m_modified = std::move(handler); }

private:
    ryn::MetaSite siteOf(const ulvo::ModelIndex& index) const;
    ulvo::ModelIndex indexOf(const ryn::MetaSite& site) const;
    std::size_t cacheEntry(int row, int column) const;
    void computeCounts() const;
    template<class Step>
    void visitCells(Step step);
    template<class Step>
    void visitDimension(std::size_t dimension, std::vector<std::size_t>& indexes, Step& step);
    template<class RawFor>
    void weightedEdit(const MetaSelection& selection, RawFor rawFor);
    void writeIfChanged(const Var& raw, const ryn::MetaSite& site, int flags);
    double clampToDeclared(double real, const ryn::MetaSite& site);
    void onObjectChanged();
    void resizeCache();
    void colourSettingChanged();

    ulvo::GuardedPtr<ryn::MetaObject> m_object;
    ulvo::GuardedPtr<ulvo::GuardedObject> m_associated;
    ulvo::Signal<> m_changed;
    mutable std::vector<std::size_t> m_siteScratch;
    std::vector<double> m_realValues;
    bool m_realValuesStale = true;
    // Set while the model's own update bracket closes.
    bool m_announcingOwnEdit = false;
    bool m_limitsAskedBefore = false;
    std::vector<MetaModelView*> m_views;
    std::vector<void*> m_consumers;
    bool m_axesStale = true;
    bool m_axesMonotonic = false;
    mutable ulvo::String m_cellText;
    mutable int m_rows = -1;
    mutable int m_columns = -1;
    std::vector<std::uint8_t> m_states;
    int m_stateRows = -1;
    int m_stateColumns = -1;
    ColourRange m_colourRange;
    ulvo::ScopedConnection m_objectConnection;
    std::function<void()> m_modified;
};
