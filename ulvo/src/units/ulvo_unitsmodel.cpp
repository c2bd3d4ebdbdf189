/*
 * Holds the list of quantities, finds units across them, computes conversions and reads or writes
 * the whole as XML. Lookups first settle the quantity: an identifier that names one is searched
 * there alone, otherwise the list is scanned in order. A conversion uses the root-relative pairs
 * directly, or builds a temporary UnitGraph when one of the two units has a `rel`. Saving and
 * loading share one path through serialize, and loading adds to what is already in the list.
 */
#include "ulvo_unitsmodel.h"

#include "ulvo_archivexml.h"
#include "ulvo_unitgraph.h"

namespace ulvo::units
{

UnitQuantityFieldTraits::UnitQuantityFieldTraits()
{
    addColumn(String()).textFunction = [](const UnitQuantityPtr& quantity)
    { return quantity->displayText(); };
}

String UnitQuantityFieldTraits::getDisplayText(const UnitQuantityPtr& quantity, int) const
{
    return quantity->displayText();
}

UnitsModel::UnitsModel(const UnitsModel& other) : RandomAccessModel()
{
    // Each quantity is cloned through its own copy constructor, so the two lists share no units.
    for (const UnitQuantityPtr& quantity : other.elements())
        append(std::make_unique<UnitQuantity>(*quantity));
}

UnitsModel& UnitsModel::operator=(const UnitsModel& other)
{
    if (this == &other)
        return *this;
    // The copy is complete before the old list is cleared, so a failure while copying leaves this
    // model as it was.
    UnitsModel copy(other);
    // The blockers last until the function returns and cover both the clearing and the refilling.
    const SignalBlocker quietInserts(rowsInsertedSignal());
    const SignalBlocker quietRemovals(rowsRemovedSignal());
    const SignalBlocker quietChanges(changedSignal());
    clear();
    for (int row = 0; row < copy.count(); ++row)
        append(std::move(copy.element(row)));
    return *this;
}

UnitQuantity& UnitsModel::addQuantity(const String& id, const String& name)
{
    append(std::make_unique<UnitQuantity>(id, name));
    // The list holds pointers, so this reference stays good while more quantities are appended; it
    // ends when the quantity is removed or the list replaced.
    return quantityAt(count() - 1);
}

UnitQuantity& UnitsModel::appendQuantity(const UnitQuantity& quantity)
{
    append(std::make_unique<UnitQuantity>(quantity));
    return quantityAt(count() - 1);
}

UnitQuantity* UnitsModel::findQuantity(const String& id)
{
    const int row = indexOfQuantity(id);
    return row < 0 ? nullptr : &quantityAt(row);
}

const UnitQuantity* UnitsModel::findQuantity(const String& id) const
{
    const int row = indexOfQuantity(id);
    return row < 0 ? nullptr : &quantityAt(row);
}

int UnitsModel::indexOfQuantity(const String& id) const
{
    for (int row = 0; row < count(); ++row)
    {
        if (quantityAt(row).id == id)
            return row;
    }
    return -1;
}

namespace
{

// The first unit that `lookup` finds in any quantity, in list order.
template<class Lookup>
const UnitDefinition* findInAnyQuantity(const UnitsModel& model, const UnitID& unit, Lookup lookup)
{
    for (int row = 0; row < model.quantityCount(); ++row)
    {
        if (const UnitDefinition* found = (model.quantityAt(row).*lookup)(unit))
            return found;
    }
    return nullptr;
}

} // namespace

const UnitDefinition* UnitsModel::findUnit(const UnitID& unit) const
{
    if (!unit.quantity.empty())
    {
        const UnitQuantity* quantity = findQuantity(unit.quantity);
        // A named quantity is binding: an unknown one, or one without a unit of that name, gives
        // null with no search elsewhere and no try by long name.
        return quantity ? quantity->unitByName(unit) : nullptr;
    }
    if (const UnitDefinition* found = findInAnyQuantity(*this, unit, &UnitQuantity::unitByName))
        return found;
    return findInAnyQuantity(*this, unit, &UnitQuantity::unitByLongName);
}

// The order depends on the identifier. If a text is the name of one unit and the symbol of
// another, the name wins when the quantity is given, and the symbol wins when it is not.
const UnitDefinition* UnitsModel::lookupUnit(const UnitID& unit) const
{
    if (!unit.quantity.empty())
    {
        const UnitQuantity* quantity = findQuantity(unit.quantity);
        if (!quantity)
            return nullptr;
        const UnitDefinition* found = quantity->unitByName(unit);
        return found ? found : quantity->unitBySymbol(unit);
    }
    if (const UnitDefinition* found = findInAnyQuantity(*this, unit, &UnitQuantity::unitBySymbol))
        return found;
    if (const UnitDefinition* found = findInAnyQuantity(*this, unit, &UnitQuantity::unitByName))
        return found;
    return findInAnyQuantity(*this, unit, &UnitQuantity::unitByLongName);
}

bool UnitsModel::canonicalize(UnitID& unit) const
{
    const UnitDefinition* found = lookupUnit(unit);
    if (!found)
        return false;
    // Copied first: the found identifier may be the one being changed.
    const UnitID canonical = found->id;
    unit.quantity = canonical.quantity;
    unit.unit = canonical.unit;
    return true;
}

// Answers the found identifier whole, with its own qualifier, whereas canonicalize keeps the
// qualifier of the argument.
UnitID UnitsModel::canonicalId(const UnitID& unit) const
{
    const UnitDefinition* found = lookupUnit(unit);
    return found ? found->id : unit;
}

String UnitsModel::displayUnit(const UnitID& unit) const
{
    const UnitDefinition* found = findUnit(unit);
    // A found unit with an empty display unit gives an empty text; the fallback is for units that
    // are not found.
    return found ? found->displayUnit : unit.unit;
}

void UnitsModel::quantitiesFor(const UnitID& unit, std::vector<String>& quantities) const
{
    quantities.clear();
    if (!unit.quantity.empty())
    {
        // Passed on as given, without a check that the list has such a quantity.
        quantities.push_back(unit.quantity);
        return;
    }
    for (const UnitQuantityPtr& quantity : elements())
    {
        if (quantity->findUnit(unit))
            quantities.push_back(quantity->id);
    }
}

bool UnitsModel::convert(const UnitID& from, const UnitID& to, LinearMap& out) const
{
    // Both identifiers must carry the same quantity text; a quantity missing on one side is not
    // filled in from the other.
    if (from.quantity != to.quantity)
        return false;
    const UnitQuantity* quantity = findQuantity(from.quantity);
    if (!quantity)
        return false;
    // Uses the quantity's widest lookup, so symbols, aliases and long names convert as well as
    // names.
    const UnitDefinition* source = quantity->findUnit(from);
    const UnitDefinition* target = quantity->findUnit(to);
    if (!source || !target)
        return false;
    if (!source->rel.empty() || !target->rel.empty())
    {
        // The graph recognises units by address, so it must be built from the same quantity that
        // source and target were found in.
        UnitGraph graph(*quantity);
        return graph.findConversion(source, target, out);
    }
    LinearMap map;
    // The same unit on both sides keeps the default map, so no inverse is taken and no rounding
    // enters.
    if (source != target)
    {
        // Goes from the source back to the root, then on to the target. With source m 100 and
        // target m 1000 the scale is 1000 / 100 = 10, so 5 becomes 50.
        map = LinearMap::inverseOf(source->m, source->c);
        map.then(target->m, target->c);
    }
    out = map;
    return true;
}

void UnitsModel::toXml(String& out)
{
    ArchiveXml archive(Archive::kSaving, 0);
    serialize(archive);
    archive.toString(out, true);
}

// The list is not cleared first; a caller who wants only the document's quantities must start with
// an empty model.
void UnitsModel::fromXml(const String& text)
{
    ArchiveXml archive(Archive::kLoading, 0);
    archive.fromString(text);
    serialize(archive);
}

void UnitsModel::serialize(Archive& archive, bool enterUnitsElement)
{
    if (!enterUnitsElement)
    {
        serializeQuantities(archive);
        return;
    }
    Archive::LeaveChildGuard leave(archive);
    // When the element cannot be entered, no quantity is read or written.
    if (archive.enterChild(L"units"))
        serializeQuantities(archive);
}

void UnitsModel::serializeQuantities(Archive& archive)
{
    if (archive.isLoading())
    {
        for (Archive::ChildIterator element(archive, L"quantity"); element.next();)
            loadQuantity(archive);
        return;
    }
    for (int row = 0; row < count(); ++row)
    {
        UnitQuantity* quantity = &quantityAt(row);
        // Leaves the "quantity" element at the end of each pass, so the next one is written beside
        // it and not inside it.
        Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"quantity");
        archive.namedValue(L"id", quantity->id);
        archive.namedValue(L"name", quantity->name);
        archive.namedValue(L"override", quantity->override);
        // Description and attributes are written only when there is something to store;
        // loadQuantity starts from empty values for both.
        if (!quantity->description.empty())
            archive.serializeNamedCData(L"description", quantity->description);
        if (!quantity->attributes.empty())
            serializeAttributeMap(archive, quantity->attributes);
        quantity->serializeUnits(archive);
    }
}

// Reads the fields into locals first, because whether a quantity is added at all depends on its
// id.
void UnitsModel::loadQuantity(Archive& archive)
{
    String id;
    String name;
    bool override = false;
    String description;
    std::map<String, String> attributes;
    archive.namedValue(L"id", id);
    archive.namedValue(L"name", name);
    archive.namedValue(L"override", override);
    archive.serializeNamedCData(L"description", description);
    serializeAttributeMap(archive, attributes);
    if (id.empty())
    {
        // Reported and skipped without an exception, so the quantities after it still load.
        archive.reportMessage(translate(L"Loading units: Ignored 'quantity' with empty 'id' attribute"));
        return;
    }
    // The quantity must have its id before its units load, since addUnit copies that id into each
    // unit's identifier. Listeners hear of the row here, while it has no units yet. An id already
    // in the list gives a second entry, which lookups by id do not reach.
    UnitQuantity& quantity = addQuantity(id, name);
    quantity.attributes = std::move(attributes);
    quantity.description = description;
    quantity.serializeUnits(archive);
    quantity.override = override;
}

} // namespace ulvo::units
