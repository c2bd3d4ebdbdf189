/*
 * Declares the interface through which table code reads, edits and describes cells, with a model
 * index as the address and a Var as the value. Cell access comes in raw form, as the object stores
 * it, and in real form, as converted for the user. Several writes belong between beginUpdate and
 * endUpdate, and MetaModelUpdate ties that pair to a scope. interpolateSelection is built on these
 * calls and needs no knowledge of the concrete model.
 */
#pragma once
// The item model every table window talks to: a grid of cells over a meta object with raw and
// real values, weighted edits over a selection state, axes, views and a colour range.
#include "table_colourrange.h"
#include "table_metaselection.h"

#include "ulvo_model.h"
#include "ulvocom_var.h"

#include <cstddef>
#include <vector>

namespace ryn
{
class MetaObject;
}

class MetaModelView;

using ColourRange = tqcore::TableColourRange;

class IMetaModel : public ulvo::Model
{
public:
    using Var = ulvocom::Var;

    ~IMetaModel() override;

    virtual void touch() = 0;
    virtual void formatValue(ulvo::String& out, const ulvo::ModelIndex& index, int decimals, int* state) = 0;
    virtual void valueText(ulvo::String& out, const ulvo::ModelIndex& index) = 0;
    virtual bool isValidIndex(const ulvo::ModelIndex& index) const = 0;
    // The edits that take a MetaSelection apply to a cell in proportion to its weight; stepValues
    // takes a plain selection, where a cell is either in or out.
    virtual void offsetSelection(const MetaSelection& selection, float delta) = 0;
    virtual void scaleSelection(const MetaSelection& selection, double percent, bool toPercent) = 0;
    virtual void stepSelection(const MetaSelection& selection, int steps) = 0;
    virtual void stepValues(const ulvo::ModelSelection& selection, int steps) = 0;
    virtual void setSelectionValue(const MetaSelection& selection, const Var& value) = 0;
    virtual int valueState(const ulvo::ModelIndex& index) = 0;
    virtual int cachedValueState(const ulvo::ModelIndex& index) = 0;
    virtual Var rawValue(const ulvo::ModelIndex& index, int* state) = 0;
    // The state pointer may be null when the caller has no use for the state.
    virtual Var realValue(const ulvo::ModelIndex& index, int* state) = 0;
    virtual Var defaultRawValue(const ulvo::ModelIndex& index) = 0;
    virtual Var defaultRealValue(const ulvo::ModelIndex& index) = 0;
    // The result tells whether the write took place. MetaModel answers false for an index outside
    // the table, an object that is not editable and a value the object refuses.
    virtual bool setRawValue(const Var& raw, const ulvo::ModelIndex& index, int flags) = 0;
    virtual bool setRealValue(const Var& real, const ulvo::ModelIndex& index, int flags) = 0;
    virtual ryn::MetaObject* metaObject() const = 0;
    virtual ryn::MetaObject* axis(std::size_t dimension) const = 0;
    virtual void name(ulvo::String& out) const = 0;
    virtual std::size_t dimensionCount() const = 0;
    virtual void axisValueText(ulvo::String& out, std::size_t dimension, int index) const = 0;
    virtual void axisName(ulvo::String& out, std::size_t dimension) const = 0;
    virtual void setAssociatedObject(ulvo::GuardedObject* object) = 0;
    virtual ulvo::GuardedObject* associatedObject() const = 0;
    virtual void refreshRealValues() = 0;
    // The meta object's changes; ulvo::Model::changedSignal is the cells' data-changed signal.
    virtual ulvo::Signal<>& changedSignal() = 0;
    virtual bool moveSelection(MetaSelection& selection, int dx, int dy) = 0;
    virtual bool moveCurrent(MetaSelection& selection, int dx, int dy) = 0;
    virtual bool selectEdge(MetaSelection& selection, int dx, int dy) = 0;
    virtual bool extendToEdge(MetaSelection& selection, int dx, int dy) = 0;
    virtual const std::vector<MetaModelView*>& views() const = 0;
    virtual void addView(MetaModelView* view) = 0;
    virtual void removeView(MetaModelView* view) = 0;
    virtual void setValueConsumer(void* consumer, bool attach) = 0;
    virtual void updateColourRange() = 0;
    virtual ColourRange& colourRange() = 0;
    virtual void setColourRangeMode(int mode) = 0;
    virtual void setColourRangeLow(const Var& value) = 0;
    virtual void setColourRangeHigh(const Var& value) = 0;
    virtual bool isEditable() const = 0;
    virtual int decimalPlaces() const = 0;
    virtual void sampleText(ulvo::String& out) const = 0;
    // The base class answers 1 here and 0 for the minimum; MetaModel overrides both with the
    // limits of its object.
    virtual Var maximum();
    virtual Var minimum();
    virtual ulvo::String valueToText(const Var& value);
    virtual Var textToValue(const ulvo::String& text);
    virtual bool axesMonotonic() = 0;
    // The bracket does nothing by default, so a model that has no notifications to hold back need
    // not override it.
    virtual void beginUpdate() {}
    virtual void endUpdate() {}
};

// Fills the selected cells bilinearly from the four corners of their bounding box.
void interpolateSelection(IMetaModel& model, const ulvo::ModelSelection& selection);

// Closes the model's update bracket also while an exception unwinds.
class MetaModelUpdate
{
public:
    explicit MetaModelUpdate(IMetaModel& model) : m_model(model) { m_model.beginUpdate(); }
    ~MetaModelUpdate() { m_model.endUpdate(); }
    // A copy would call endUpdate a second time for a single beginUpdate, so copying is ruled out.
    MetaModelUpdate(const MetaModelUpdate&) = delete;
    MetaModelUpdate& operator=(const MetaModelUpdate&) = delete;

private:
    // Held by reference, so the model must outlive the bracket.
    IMetaModel& m_model;
};
