/*
 * Presents the notes document as a tree model with name, value and unit columns. An index carries
 * a node with an element pointer and the generation of the document it came from; elementAt
 * resolves it and refuses other generations, and text, flags and the setters rely on that. loadXml
 * and reset both bring in a new document through replaceDocument. Edits are written into the
 * elements in place and then announced to the views.
 */
#include "notes_metamodel.h"

#include "notes_autofill.h"

#include "ulvo_unitsmodel.h"
#include "ulvo_unitsystem.h"

namespace
{

const ulvo::units::UnitSystem& defaultNotesUnits()
{
    static const ulvo::units::UnitSystem units;
    return units;
}

bool hasKey(const ulvo::DomElement& element, const wchar_t* key)
{
    return element.hasName(ulvo::String(key));
}

} // namespace

bool NotesMetaModelNode::equals(const ulvo::ModelIndexNode& other) const
{
    // The generation is compared too, because a new document's element may sit at the address of a
    // deleted one.
    const auto* node = dynamic_cast<const NotesMetaModelNode*>(&other);
    return node != nullptr && node->element == element && node->generation == generation;
}

NotesMetaModel::NotesMetaModel() = default;

NotesMetaModel::~NotesMetaModel() = default;

ulvo::DomElement* NotesMetaModel::elementAt(const ulvo::ModelIndex& index) const
{
    const auto* node = dynamic_cast<const NotesMetaModelNode*>(index.node());
    // A stale node's element pointer may dangle; it is given up here without being dereferenced.
    return node != nullptr && node->generation == m_generation ? node->element : nullptr;
}

ulvo::DomElement* NotesMetaModel::parentElementOf(const ulvo::ModelIndex& index) const
{
    if (index.node() == nullptr)
        return mainElement();
    return elementAt(index);
}

ulvo::String NotesMetaModel::unitText(const ulvo::DomElement& element) const
{
    const ulvo::String& unit = element.attribute(L"unit");
    if (unit.empty())
        return {};
    const ulvo::units::UnitID id(unit, element.attribute(L"quantity"));
    // The lookup goes from the set units model to the default unit system and ends with the raw
    // unit id, so an unknown unit still shows something.
    if (const ulvo::units::UnitsModel* units = m_unitsModel.get())
    {
        if (const ulvo::units::UnitDefinition* found = units->findUnit(id))
            return found->displayUnit;
    }
    if (const ulvo::units::UnitDefinition* found = defaultNotesUnits().findUnit(id))
        return found->displayUnit;
    return unit;
}

ulvo::String NotesMetaModel::text(const ulvo::ModelIndex& index, int role) const
{
    const ulvo::DomElement* element = elementAt(index);
    if (role != ulvo::RoleText || element == nullptr)
        return {};
    switch (index.column())
    {
    case 0:
        return element->attribute(L"name");
    case 1:
        return element->attribute(L"value");
    case 2:
        return unitText(*element);
    default:
        return {};
    }
}

int NotesMetaModel::rowCount(const ulvo::ModelIndex& parent) const
{
    if (parent.node() == nullptr)
        return parent.isValid() ? 0 : static_cast<int>(mainElement()->childCount());
    const ulvo::DomElement* element = elementAt(parent);
    return element != nullptr ? static_cast<int>(element->childCount()) : 0;
}

ulvo::ItemFlags NotesMetaModel::flags(const ulvo::ModelIndex& index) const
{
    const ulvo::ItemFlags readOnly = ulvo::ItemSelectable | ulvo::ItemDefaultBit;
    const ulvo::DomElement* element = elementAt(index);
    if (m_readOnly || element == nullptr || index.column() < 1)
        return readOnly;
    // Sections hang directly under the main element and are not editable themselves; only what
    // lies below them can be.
    const ulvo::DomElement* section = element->parent() ? element->parent()->asElement() : nullptr;
    if (section == nullptr || section == mainElement())
        return readOnly;
    // In a dates section only the logged field can be edited; in the other three each field can,
    // in its value and unit columns.
    const bool editable = hasKey(*section, L"details") || hasKey(*section, L"weather") ||
                          hasKey(*section, L"user") ||
                          (hasKey(*section, L"dates") && hasKey(*element, L"logged"));
    return editable ? readOnly | ulvo::ItemEditable : readOnly;
}

bool NotesMetaModel::hasChildren(const ulvo::ModelIndex& index) const
{
    const ulvo::DomElement* element = elementAt(index);
    return element != nullptr && element->hasChildren();
}

ulvo::ModelIndex NotesMetaModel::index(int row, int column, const ulvo::ModelIndex& parent) const
{
    ulvo::DomElement* element = parentElementOf(parent);
    if (element == nullptr || row < 0 || static_cast<std::uint64_t>(row) >= element->childCount())
        return {};
    ulvo::DomElement* child = element->childAt(static_cast<std::uint64_t>(row))->asElement();
    if (child == nullptr)
        return {};
    return ulvo::ModelIndex(row, column, new NotesMetaModelNode(child, m_generation));
}

ulvo::ModelIndex NotesMetaModel::parent(const ulvo::ModelIndex& index) const
{
    const ulvo::DomElement* element = elementAt(index);
    if (element == nullptr || element == mainElement())
        return {};
    ulvo::DomElement* up = element->parent() ? element->parent()->asElement() : nullptr;
    // The main element has no index of its own, so a section's parent is the invalid root index.
    if (up == nullptr || up == mainElement())
        return {};
    const ulvo::DomComposite* above = up->parent();
    const int row = above != nullptr ? above->indexOf(up) : -1;
    return ulvo::ModelIndex(row, 0, new NotesMetaModelNode(up, m_generation));
}

void NotesMetaModel::replaceDocument(ryn::LogNotes& replacement)
{
    // Indexes of the old document go stale first: an editor committing while it closes writes
    // nothing.
    ++m_generation;
    aboutToReplaceDocument();
    const int before = rowCount();
    // The old document lives until the views have heard of its rows' removal.
    ryn::LogNotes old(ryn::LogNotes::WithoutDefaults{});
    old.swap(m_notes);
    // Views that query the model during the removal meet this default document, neither the old
    // rows nor the new ones.
    ryn::LogNotes empty(ryn::LogNotes::WithoutDefaults{});
    empty.createDefault();
    m_notes.swap(empty);
    if (before > 0)
        emitRowsRemoved(ulvo::ModelIndex::invalid, 0, before - 1);
    notifyAllChanged();
    m_notes.swap(replacement);
    m_notes.createDefault();
    // Indexes made for the interim document go stale as well: a model at generation 4 is at 5
    // during the removal and at 6 for the new rows.
    ++m_generation;
    const int after = rowCount();
    if (after > 0)
        emitRowsInserted(ulvo::ModelIndex::invalid, 0, after - 1);
    notifyAllChanged();
}

void NotesMetaModel::reset()
{
    ryn::LogNotes fresh;
    replaceDocument(fresh);
}

bool NotesMetaModel::loadXml(const ulvo::String& text)
{
    // Parsing goes into a separate document, so m_notes changes only through replaceDocument; a
    // failed parse ends in a fresh default document.
    ryn::LogNotes parsed(ryn::LogNotes::WithoutDefaults{});
    if (!parsed.loadXml(text))
    {
        reset();
        return false;
    }
    replaceDocument(parsed);
    return true;
}

void NotesMetaModel::toXml(ulvo::String& out) const
{
    m_notes.toXml(out);
}

void NotesMetaModel::setUnitsModel(ulvo::units::UnitsModel* model)
{
    if (m_unitsModel.get() == model)
        return;
    // The views are not told here that unit texts may differ; NotesMetaGrid::setUnitsModel
    // repaints after the call.
    m_unitsModel = model;
}

bool NotesMetaModel::setValue(const ulvo::ModelIndex& index, const ulvo::String& text)
{
    ulvo::DomElement* element = elementAt(index);
    // The comparison is case-sensitive, so a change from Rain to rain is written. An unchanged
    // value returns false, which keeps the grid from emitting changed.
    if (element == nullptr || element->attribute(L"value").IsSameAs(text, true))
        return false;
    element->setAttribute(L"value", text);
    notifyAllChanged();
    return true;
}

bool NotesMetaModel::setUnit(const ulvo::ModelIndex& index, const ulvo::units::UnitID& unit)
{
    ulvo::DomElement* element = elementAt(index);
    if (element == nullptr)
        return false;
    bool written = false;
    // Quantity and unit are compared and written separately but announced once. The number in the
    // value attribute is not converted: 12 with m turns into 12 with ft.
    if (!element->attribute(L"quantity").IsSameAs(unit.quantity, true))
    {
        element->setAttribute(L"quantity", unit.quantity);
        written = true;
    }
    if (!element->attribute(L"unit").IsSameAs(unit.unit, true))
    {
        element->setAttribute(L"unit", unit.unit);
        written = true;
    }
    if (written)
        notifyAllChanged();
    return written;
}

bool NotesMetaModel::applyAutoFill()
{
    NotesAutoFill engine(m_notes);
    // The engine works on m_notes itself and not through setValue, so the views have to be told
    // here.
    if (!engine.apply())
        return false;
    notifyAllChanged();
    return true;
}

void NotesMetaModel::storeAutoFill()
{
    NotesAutoFill engine(m_notes);
    engine.store();
}
