/*
 * Gives a model its default behaviour, both as the bottom of a chain and as a proxy on top of
 * another model. While sourceModel() returns a model, queries and edits such as text, setData and
 * flags translate their index with mapToSource and go one step down; without one they return a
 * neutral answer such as empty text, no rows or one column. The mapping methods walk the same
 * chain towards the root or back up from it, for single indexes and for whole selections. Change
 * notices leave through signals, and a depth counter bounds how far change handlers can nest.
 */
#include "ulvo_model.h"

#include <algorithm>
#include <cwctype>

namespace ulvo
{

// Lowers both characters with towlower, which follows the current C locale, and lets the first
// differing pair decide. Length counts only when the shorter text is a prefix: "ab" against "ABC"
// gives -1, while "b" against "ABC" gives 1.
int compareNoCase(const String& a, const String& b)
{
    const std::wstring& left = a.ToStdWstring();
    const std::wstring& right = b.ToStdWstring();
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i)
    {
        const std::wint_t l = std::towlower(static_cast<std::wint_t>(left[i]));
        const std::wint_t r = std::towlower(static_cast<std::wint_t>(right[i]));
        if (l != r)
            return l < r ? -1 : 1;
    }
    if (left.size() == right.size())
        return 0;
    return left.size() < right.size() ? -1 : 1;
}

// Folds with the same towlower as compareNoCase, so two texts have equal folded forms exactly when
// compareNoCase returns 0. A caller with many comparisons can fold each text once and keep the
// result.
std::wstring foldCaseForCompare(const String& text)
{
    std::wstring folded = text.ToStdWstring();
    for (wchar_t& c : folded)
        c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    return folded;
}

namespace
{

// Counts one notification level for the scope; the model may die inside the emission.
class ModelNotificationLevel
{
public:
    ModelNotificationLevel(Model* model, std::uint64_t& depth) : m_model(model), m_depth(depth) { ++m_depth; }
    // The counter is a member of the model, so it may be lowered only while the guarded pointer
    // still finds the model; otherwise the write would go to freed memory.
    ~ModelNotificationLevel()
    {
        if (m_model)
            --m_depth;
    }
    // A copy would lower the counter twice for a single increment.
    ModelNotificationLevel(const ModelNotificationLevel&) = delete;
    ModelNotificationLevel& operator=(const ModelNotificationLevel&) = delete;

private:
    GuardedPtr<Model> m_model;
    std::uint64_t& m_depth;
};

} // namespace

Model::Model() = default;

Model::Model(const Model& other) = default;

Model::~Model() = default;

String Model::text(const ModelIndex& index, int role) const
{
    const Model* source = sourceModel();
    return source ? source->text(mapToSource(index), role) : String();
}

Variant Model::data(const ModelIndex& index, int role) const
{
    const Model* source = sourceModel();
    return source ? source->data(mapToSource(index), role) : Variant();
}

bool Model::setData(const ModelIndex& index, int role, const Variant& value)
{
    Model* source = sourceModel();
    return source ? source->setData(mapToSource(index), role, value) : false;
}

Variant Model::columnHeaderData(const ModelIndex& index, int role) const
{
    if (const Model* source = sourceModel())
    {
        ModelIndex mapped = mapToSource(index);
        // The mapping may change the row, but the row of a header request need not be a data row;
        // the field traits, for one, are asked for header data with row -1. The caller's row is
        // therefore put back, and only the column stays mapped.
        mapped.setRow(index.row(), source);
        return source->columnHeaderData(mapped, role);
    }
    // At the bottom of the chain only the text role has an answer, taken from the top-level
    // header.
    if (role == RoleText)
        return Variant(columnHeaderText(index.column(), ModelIndex::invalid));
    return Variant();
}

// The header write goes to the source's header, not into one of its cells.
bool Model::setColumnHeaderData(const ModelIndex& index, int role, const Variant& value)
{
    if (Model* source = sourceModel())
    {
        ModelIndex mapped = mapToSource(index);
        mapped.setRow(index.row(), source);
        return source->setColumnHeaderData(mapped, role, value);
    }
    return false;
}

namespace
{

// The source index with the caller's column back in it.
ModelIndex modelIndexWithColumn(const Model& source, const ModelIndex& mapped, int column)
{
    if (mapped.column() == column)
        return mapped;
    // If the source index is row 5, column 2 and the caller asked for column 0, this builds row 5,
    // column 0 under the same parent.
    return source.index(mapped.row(), column, source.parent(mapped));
}

} // namespace

Variant Model::rowHeaderData(const ModelIndex& index, int role) const
{
    // The mirror image of columnHeaderData: here the row is mapped and the column stays the
    // caller's.
    if (const Model* source = sourceModel())
        return source->rowHeaderData(modelIndexWithColumn(*source, mapToSource(index), index.column()), role);
    if (role == RoleText)
        return Variant(rowHeaderText(index.row(), ModelIndex::invalid));
    return Variant();
}

bool Model::setRowHeaderData(const ModelIndex& index, int role, const Variant& value)
{
    if (Model* source = sourceModel())
        return source->setRowHeaderData(modelIndexWithColumn(*source, mapToSource(index), index.column()),
                                        role, value);
    return false;
}

// Hands the notice down one model at a time with role and context unchanged. A model without a
// source does nothing here, so emitting a change is left to the model that owns the data.
void Model::notifyIndexChanged(const ModelIndex& index, int role, const void* context)
{
    if (Model* source = sourceModel())
        source->notifyIndexChanged(mapToSource(index), role, context);
}

ModelIndex Model::find(const String& text, int role, bool caseSensitive) const
{
    if (const Model* source = sourceModel())
        return source->find(text, role, caseSensitive);
    const int count = rowCount(ModelIndex::invalid);
    for (int row = 0; row < count; ++row)
    {
        // Searches column 0 of the top level only, from row 0 on; children are not visited and the
        // first match wins.
        ModelIndex candidate = index(row, 0, ModelIndex::invalid);
        const String found = this->text(candidate, role);
        if (caseSensitive ? found == text : compareNoCase(found, text) == 0)
            return candidate;
    }
    return ModelIndex::invalid;
}

int Model::rowCount(const ModelIndex& parent) const
{
    const Model* source = sourceModel();
    return source ? source->rowCount(mapToSource(parent)) : 0;
}

String Model::rowHeaderText(int row, const ModelIndex& parent) const
{
    const Model* source = sourceModel();
    return source ? source->rowHeaderText(row, mapToSource(parent)) : String();
}

int Model::columnCount(const ModelIndex& parent) const
{
    const Model* source = sourceModel();
    // One column without a source, so the column 0 that find reads exists in a plain list.
    return source ? source->columnCount(mapToSource(parent)) : 1;
}

String Model::columnHeaderText(int column, const ModelIndex& parent) const
{
    const Model* source = sourceModel();
    return source ? source->columnHeaderText(column, mapToSource(parent)) : String();
}

ItemFlags Model::flags(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    if (!source)
        return ItemDefaultFlags;
    const ModelIndex mapped = mapToSource(index);
    // An item with no counterpart in the source gets no flags at all; the default flags apply only
    // where the chain ends.
    return mapped.isValid() ? source->flags(mapped) : 0;
}

Variant Model::cellData(const ModelIndex& index, int role) const
{
    const Model* source = sourceModel();
    return source ? source->cellData(mapToSource(index), role) : Variant();
}

bool Model::roleValue(const ModelIndex& index, int role, std::uint32_t& colour) const
{
    const Model* source = sourceModel();
    return source ? source->roleValue(mapToSource(index), role, colour) : false;
}

bool Model::hasChildren(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    return source ? source->hasChildren(mapToSource(index)) : false;
}

bool Model::mayHaveChildren(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    // Without a source this falls back to the exact answer, so a model that can tell cheaply
    // whether an item has children need only answer hasChildren.
    return source ? source->mayHaveChildren(mapToSource(index)) : hasChildren(index);
}

int Model::columnSpan(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    return source ? source->columnSpan(mapToSource(index)) : 1;
}

int Model::rowSpan(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    return source ? source->rowSpan(mapToSource(index)) : 1;
}

// Ignores the parent and checks no bounds, which suits flat models. A tree must build its own
// indexes, or equal rows under different parents could not be told apart.
ModelIndex Model::index(int row, int column, const ModelIndex&) const
{
    return ModelIndex(row, column);
}

ModelIndex Model::parent(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    return source ? source->parent(mapToSource(index)) : ModelIndex::invalid;
}

// The empty selection is the signal for "everything changed". One shared object serves all models,
// so it is handed out as const.
const ModelSelection& Model::allChanged()
{
    static const ModelSelection empty;
    return empty;
}

void Model::emitChanged(const ModelSelection& selection)
{
    // Stops handlers that change the model again from recursing without end. The test comes before
    // the increment, so a depth equal to the limit still emits: with a limit of 3, depths 0 to 3
    // go out and 4 is dropped, not queued.
    if (m_notificationDepth > kMaxNotificationDepth)
        return;
    const ModelNotificationLevel level(this, m_notificationDepth);
    // A handler may destroy the model, so no member is used after this call except through the
    // guarded level above.
    m_changed(selection, this);
}

void Model::notifyAllChanged()
{
    emitChanged(allChanged());
}

void Model::notifyChanged(const ModelSelection& selection)
{
    emitChanged(selection);
}

bool Model::reservedQuery(int, const ModelIndex&)
{
    return false;
}

bool Model::removeRow(int, const ModelIndex&)
{
    return false;
}

bool Model::isExpanded(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    // The invalid index stands for the root above the top level, which counts as expanded; real
    // items count as collapsed when there is no source.
    if (!source)
        return !index.isValid();
    const ModelIndex mapped = mapToSource(index);
    // An item the source does not know is collapsed, while the root stays expanded even if it maps
    // to an invalid index.
    return mapped.isValid() ? source->isExpanded(mapped) : !index.isValid();
}

void Model::setExpanded(const ModelIndex& index, bool expanded)
{
    Model* source = sourceModel();
    if (!source)
        return;
    const ModelIndex mapped = mapToSource(index);
    if (mapped.isValid())
        source->setExpanded(mapped, expanded);
}

// Passes on the mapped selection even when it is empty, unlike removeSelection and moveRows, so
// the source also hears that nothing is selected.
void Model::selectionHook(const ModelSelection& selection)
{
    if (Model* source = sourceModel())
        source->selectionHook(mapSelectionToSource(selection));
}

bool Model::removeSelection(const ModelSelection& selection)
{
    Model* source = sourceModel();
    if (!source)
        return false;
    const ModelSelection mapped = mapSelectionToSource(selection);
    // When no selected item exists in the source, the answer is false and the source is not asked.
    return !mapped.isEmpty() && source->removeSelection(mapped);
}

bool Model::moveRows(const ModelSelection& selection, int direction)
{
    Model* source = sourceModel();
    if (!source)
        return false;
    const ModelSelection mapped = mapSelectionToSource(selection);
    return !mapped.isEmpty() && source->moveRows(mapped, direction);
}

// Both the items and the target must exist in the source, otherwise nothing moves. The caller may
// pass null for the moved items.
bool Model::moveItems(int placement, const ModelIndex& target, const ModelSelection& items,
                      ModelSelection* moved)
{
    Model* source = sourceModel();
    if (!source)
        return false;
    const ModelSelection mapped = mapSelectionToSource(items);
    const ModelIndex mappedTarget = mapToSource(target);
    if (mapped.isEmpty() || !mappedTarget.isValid())
        return false;
    if (!source->moveItems(placement, mappedTarget, mapped, moved))
        return false;
    // The source has filled this in with its own indexes. Each proxy maps it up one level on the
    // way back, so the caller receives indexes of the model it called.
    if (moved)
        *moved = mapSelectionFromSource(*moved);
    return true;
}

// With a source the whole comparison is made further down, so a proxy orders items just as its
// source does.
int Model::compare(const ModelIndex& a, const ModelIndex& b) const
{
    if (const Model* source = sourceModel())
        return source->compare(mapToSource(a), mapToSource(b));
    const Variant sortValue = data(a, RoleSortValue);
    // The value of the first item alone chooses between text and value comparison, so a column
    // should give sort values for all of its rows or for none.
    if (sortValue.kind() == Variant::Kind::Empty || sortValue.kind() == Variant::Kind::Null)
        return compareNoCase(text(a, RoleText), text(b, RoleText));
    return sortValue.compare(data(b, RoleSortValue));
}

bool Model::isValid(const ModelIndex& index) const
{
    const ModelIndex owner = parent(index);
    // Bounds are half open: with 3 rows, rows 0 to 2 pass, and -1 and 3 fail.
    return index.row() >= 0 && index.row() < rowCount(owner) && index.column() >= 0 &&
           index.column() < columnCount(owner);
}

bool Model::isMarked(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    return source ? source->isMarked(mapToSource(index)) : false;
}

Model* Model::rootModel() const
{
    const Model* source = sourceModel();
    // The model without a source is the root and returns itself. The method is const but hands out
    // a writable model, hence the cast.
    return source ? source->rootModel() : const_cast<Model*>(this);
}

// Null marks the end of the chain. An override must never lead back to a model higher up, or the
// recursive calls in this class would not end.
Model* Model::sourceModel() const
{
    return nullptr;
}

// The identity is enough for a proxy that keeps every position. One that reorders or hides rows
// has to replace this and mapFromSource as a pair, each undoing the other.
ModelIndex Model::mapToSource(const ModelIndex& index) const
{
    return index;
}

ModelIndex Model::mapFromSource(const ModelIndex& index) const
{
    return index;
}

ModelIndex Model::mapToRoot(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    if (!source)
        return index;
    ModelIndex mapped = mapToSource(index);
    // The walk ends at the first model where the item has no place, and the invalid index is
    // returned as it is.
    return mapped.isValid() ? source->mapToRoot(mapped) : mapped;
}

ModelIndex Model::mapFromRoot(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    // Recurses to the root first and maps on the way back: with a sorter over a filter over a
    // list, the filter's mapFromSource runs before the sorter's. There is no validity test between
    // the steps, so mapFromSource must accept an invalid index.
    return source ? mapFromSource(source->mapFromRoot(index)) : index;
}

// Sets only the two ends; neither is added to the entries.
void Model::setSelectionEnds(ModelSelection& selection, const ModelIndex& current, const ModelIndex& anchor)
{
    selection.m_current = current;
    selection.m_anchor = anchor;
}

// Shared by the four selection mappings, which differ only in the index function they pass.
// Without a source there is nothing to translate, and the selection comes back unchanged.
template<class Map>
ModelSelection Model::mapEachIndex(const ModelSelection& selection, Map map) const
{
    if (!sourceModel())
        return selection;
    ModelSelection result;
    for (const ModelIndex& entry : selection)
    {
        const ModelIndex mapped = map(entry);
        // Entries with no counterpart are dropped: if rows 1 and 4 are selected and row 4 is
        // hidden, only row 1 remains.
        if (mapped.isValid())
            result.add(mapped);
    }
    // The ends are set after the loop so that they hold whatever add did before. They are not
    // filtered, so a hidden current item leaves an invalid current index.
    result.m_current = map(selection.current());
    result.m_anchor = map(selection.anchor());
    return result;
}

ModelSelection Model::mapSelectionFromRoot(const ModelSelection& selection) const
{
    return mapEachIndex(selection, [this](const ModelIndex& index) { return mapFromRoot(index); });
}

ModelSelection Model::mapSelectionToRoot(const ModelSelection& selection) const
{
    return mapEachIndex(selection, [this](const ModelIndex& index) { return mapToRoot(index); });
}

ModelSelection Model::mapSelectionFromSource(const ModelSelection& selection) const
{
    return mapEachIndex(selection, [this](const ModelIndex& index) { return mapFromSource(index); });
}

ModelSelection Model::mapSelectionToSource(const ModelSelection& selection) const
{
    return mapEachIndex(selection, [this](const ModelIndex& index) { return mapToSource(index); });
}

// The target must be this model or one below it. For any other model the walk runs off the end of
// the chain and gives the invalid index.
ModelIndex Model::mapToModel(const ModelIndex& index, const Model* target) const
{
    if (target == this)
        return index;
    const Model* source = sourceModel();
    if (!source)
        return ModelIndex::invalid;
    ModelIndex mapped = mapToSource(index);
    return target == source ? mapped : source->mapToModel(mapped, target);
}

ModelIndex Model::mapFromModel(const Model* from, const ModelIndex& index) const
{
    if (from == this)
        return index;
    const Model* source = sourceModel();
    if (!source)
        return ModelIndex::invalid;
    if (from == source)
        return mapFromSource(index);
    // The source first finds the index in its own terms, and this model then adds the last step;
    // an invalid result is passed up without mapping.
    ModelIndex mapped = source->mapFromModel(from, index);
    return mapped.isValid() ? mapFromSource(mapped) : mapped;
}

ModelSelection Model::mapSelectionToModel(const ModelSelection& selection, const Model* target) const
{
    if (target == this)
        return selection;
    const Model* source = sourceModel();
    if (!source)
        return ModelSelection(ModelIndex::invalid);
    ModelSelection mapped = mapSelectionToSource(selection);
    // Maps one level at a time, so an entry dropped by one model cannot come back in a deeper one.
    return target == source ? mapped : source->mapSelectionToModel(mapped, target);
}

ModelSelection Model::mapSelectionFromModel(const Model* from, const ModelSelection& selection) const
{
    if (from == this)
        return selection;
    const Model* source = sourceModel();
    if (!source)
        return ModelSelection();
    if (from == source)
        return mapSelectionFromSource(selection);
    // Works from the deepest model upwards, the opposite order to mapSelectionToModel.
    return mapSelectionFromSource(source->mapSelectionFromModel(from, selection));
}

// Only tells the listeners; it stores nothing, so the model must switch its source itself.
void Model::sourceModelChanged(Model* newSource)
{
    m_sourceModelChanged(this, newSource);
}

// Listeners to the reset run before those to the change. They must leave the model alive, since
// the second notice still uses it. Only that second notice is subject to the depth limit.
void Model::reset()
{
    m_reset();
    notifyAllChanged();
}

// Goes straight to the listeners, as do the other row and column signals below, without the depth
// limit of emitChanged.
void Model::emitRowsInserted(const ModelIndex& parent, int first, int last) const
{
    m_rowsInserted(parent, first, last);
}

void Model::emitRowsRemoved(const ModelIndex& parent, int first, int last) const
{
    m_rowsRemoved(parent, first, last);
}

void Model::emitColumnsInserted(const ModelIndex& parent, int first, int last) const
{
    m_columnsInserted(parent, first, last);
}

void Model::emitColumnsRemoved(const ModelIndex& parent, int first, int last) const
{
    m_columnsRemoved(parent, first, last);
}

// Not sent by reset, so a model whose listeners need a warning has to call this itself before it
// changes its data.
void Model::emitAboutToReset() const
{
    m_aboutToReset();
}

} // namespace ulvo
