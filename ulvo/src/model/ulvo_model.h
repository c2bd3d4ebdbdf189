#pragma once
// The item-model interface behind every grid, tree, list and picker. Every operation has a default,
// and most defaults forward to the source model when there is one: a model that answers
// `sourceModel` and the two index mappings is a proxy.
#include "ulvo_guarded.h"
#include "ulvo_modelindex.h"
#include "ulvo_modelselection.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_variant.h"

#include <cstdint>
#include <string>

namespace ulvo
{

// Three-way comparison ignoring case, over the whole length (embedded NULs included).
int compareNoCase(const String& a, const String& b);
// The text as compareNoCase sees it: two folded texts compare as their originals do.
std::wstring foldCaseForCompare(const String& text);

class Model : public RefCountedGuardedObject
{
public:
    using ChangedSignal = Signal<const ModelSelection&, const Model*>;
    using RangeSignal = Signal<const ModelIndex&, int, int>;
    using ResetSignal = Signal<>;
    using SourceSignal = Signal<Model*, Model*>;

    Model();
    Model(const Model& other);
    ~Model() override;

    virtual String text(const ModelIndex& index, int role) const;
    virtual Variant data(const ModelIndex& index, int role) const;
    virtual bool setData(const ModelIndex& index, int role, const Variant& value);
    virtual Variant columnHeaderData(const ModelIndex& index, int role) const;
    virtual bool setColumnHeaderData(const ModelIndex& index, int role, const Variant& value);
    virtual Variant rowHeaderData(const ModelIndex& index, int role) const;
    virtual bool setRowHeaderData(const ModelIndex& index, int role, const Variant& value);
    virtual void notifyIndexChanged(const ModelIndex& index, int role, const void* context);
    virtual ModelIndex find(const String& text, int role, bool caseSensitive) const;
    virtual int rowCount(const ModelIndex& parent = ModelIndex::invalid) const;
    virtual String rowHeaderText(int row, const ModelIndex& parent = ModelIndex::invalid) const;
    virtual int columnCount(const ModelIndex& parent = ModelIndex::invalid) const;
    virtual String columnHeaderText(int column, const ModelIndex& parent = ModelIndex::invalid) const;
    virtual ItemFlags flags(const ModelIndex& index) const;
    virtual Variant cellData(const ModelIndex& index, int role) const;
    // A colour word for roles 15 and 16; `colour` comes pre-filled and is kept when false.
    virtual bool roleValue(const ModelIndex& index, int role, std::uint32_t& colour) const;
    virtual bool hasChildren(const ModelIndex& index) const;
    virtual bool mayHaveChildren(const ModelIndex& index) const;
    virtual int columnSpan(const ModelIndex& index) const;
    virtual int rowSpan(const ModelIndex& index) const;
    virtual ModelIndex index(int row, int column, const ModelIndex& parent = ModelIndex::invalid) const;
    virtual ModelIndex parent(const ModelIndex& index) const;
    virtual void notifyAllChanged();
    virtual void notifyChanged(const ModelSelection& selection);
    virtual bool reservedQuery(int row, const ModelIndex& parent);
    virtual bool removeRow(int row, const ModelIndex& parent = ModelIndex::invalid);
    virtual bool isExpanded(const ModelIndex& index) const;
    virtual void setExpanded(const ModelIndex& index, bool expanded);
    virtual void selectionHook(const ModelSelection& selection);
    virtual bool removeSelection(const ModelSelection& selection);
    virtual bool moveRows(const ModelSelection& selection, int direction);
    virtual bool moveItems(int placement, const ModelIndex& target, const ModelSelection& items,
                           ModelSelection* moved);
    virtual int compare(const ModelIndex& a, const ModelIndex& b) const;
    virtual bool isValid(const ModelIndex& index) const;
    virtual bool isMarked(const ModelIndex& index) const;
    virtual Model* rootModel() const;
    virtual Model* sourceModel() const;
    virtual ModelIndex mapToSource(const ModelIndex& index) const;
    virtual ModelIndex mapFromSource(const ModelIndex& index) const;
    virtual ModelIndex mapToRoot(const ModelIndex& index) const;
    virtual ModelIndex mapFromRoot(const ModelIndex& index) const;
    virtual ModelSelection mapSelectionFromRoot(const ModelSelection& selection) const;
    virtual ModelSelection mapSelectionToRoot(const ModelSelection& selection) const;
    virtual ModelSelection mapSelectionFromSource(const ModelSelection& selection) const;
    virtual ModelSelection mapSelectionToSource(const ModelSelection& selection) const;
    virtual ModelIndex mapToModel(const ModelIndex& index, const Model* target) const;
    virtual ModelIndex mapFromModel(const Model* from, const ModelIndex& index) const;
    virtual ModelSelection mapSelectionToModel(const ModelSelection& selection, const Model* target) const;
    virtual ModelSelection mapSelectionFromModel(const Model* from, const ModelSelection& selection) const;
    virtual void sourceModelChanged(Model* newSource);

    // Emits `reset`, then notifyAllChanged.
    void reset();
    void emitRowsInserted(const ModelIndex& parent, int first, int last) const;
    void emitRowsRemoved(const ModelIndex& parent, int first, int last) const;
    void emitColumnsInserted(const ModelIndex& parent, int first, int last) const;
    void emitColumnsRemoved(const ModelIndex& parent, int first, int last) const;
    void emitAboutToReset() const;

    // The empty selection that stands for "anything may have changed".
    static const ModelSelection& allChanged();

    ChangedSignal& changedSignal() { return m_changed; }
    RangeSignal& rowsInsertedSignal() { return m_rowsInserted; }
    RangeSignal& rowsRemovedSignal() { return m_rowsRemoved; }
    RangeSignal& columnsInsertedSignal() { return m_columnsInserted; }
    RangeSignal& columnsRemovedSignal() { return m_columnsRemoved; }
    ResetSignal& aboutToResetSignal() { return m_aboutToReset; }
    ResetSignal& resetSignal() { return m_reset; }
    SourceSignal& sourceModelChangedSignal() { return m_sourceModelChanged; }

    // Nested change notifications beyond this depth are dropped.
    static constexpr std::uint64_t kMaxNotificationDepth = 100;

protected:
    // Sets the two ends of a mapped selection without adding them as entries.
    static void setSelectionEnds(ModelSelection& selection, const ModelIndex& current, const ModelIndex& anchor);

private:
    void emitChanged(const ModelSelection& selection);
    template<class Map>
    ModelSelection mapEachIndex(const ModelSelection& selection, Map map) const;

    ChangedSignal m_changed;
    RangeSignal m_rowsInserted;
    RangeSignal m_rowsRemoved;
    RangeSignal m_columnsInserted;
    RangeSignal m_columnsRemoved;
    ResetSignal m_aboutToReset;
    ResetSignal m_reset;
    SourceSignal m_sourceModelChanged;
    std::uint64_t m_notificationDepth = 0;
};

} // namespace ulvo
