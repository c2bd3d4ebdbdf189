/*
 * Keeps one RuntimeFunction per function id, each with a compiled condition and the definition
 * items it controls, and turns the condition results into enabled flags. A formula result marks
 * the runtime dirty through its handler; the calibration's change signal then calls update, which
 * works only when that flag is set. A pass has a fixed order: propagate carries state from the
 * roots down to the children, collect sorts the items into two sets, and apply writes the flags.
 * The list of items that one pass disabled is input to the next, which is how items come back.
 */
#include "ulvocom_extensionruntime.h"

#include "ulvocom_ecuobject.h"
#include "ulvocom_enablers.h"
#include "ulvocom_map.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"
#include "ulvocom_table.h"

#include <algorithm>

namespace ulvocom
{
namespace
{

using Function = ZorAzaExtension::Function;

// Bit flags, so that one search can cover several kinds: kAll is 1 + 2 + 4 + 8 = 15.
enum Kinds : unsigned
{
    kParameters = 1,
    kOptions = 2,
    kMaps = 4,
    kTables = 8,
    kAll = 15
};

// The items of those kinds that the definition finds under the name, ignoring case and through
// old names too.
void findItems(const Ort& definition, const std::string& utf8, unsigned kinds, std::vector<EcuObject*>& out)
{
    const ulvo::String name = ulvo::fromUtf8(utf8.c_str());
    const FindOptions options{false, true};
    // One name can yield up to four items, one for each kind asked for, because the kinds are
    // searched separately. A kind not asked for leaves a null, which the loop below drops.
    EcuObject* const found[] = {kinds & kParameters ? definition.findParameter(name, options) : nullptr,
                                kinds & kOptions ? definition.findOption(name, options) : nullptr,
                                kinds & kMaps ? definition.findMap(name, options) : nullptr,
                                kinds & kTables ? definition.findTable(name, options) : nullptr};
    for (EcuObject* item : found)
        if (item)
            out.push_back(item);
}

void findAll(const Ort& definition, const std::vector<std::string>& names, unsigned kinds,
             std::vector<EcuObject*>& out)
{
    for (const std::string& name : names)
        findItems(definition, name, kinds, out);
}

} // namespace

// Holding a share of the parsed function keeps it alive as long as this object. Without a
// calibration or a definition no items are bound, though the condition is still compiled.
RuntimeFunction::RuntimeFunction(ExtensionRuntime& owner, std::shared_ptr<const Function> function,
                                 ICalibration* calibration, ulvo::parsers::Reporter* reporter)
    : m_owner(owner), m_function(std::move(function))
{
    startFormula(calibration, reporter);
    if (const Ort* definition = calibration ? calibration->definition() : nullptr)
        bindItems(*definition);
}

void RuntimeFunction::startFormula(ICalibration* calibration, ulvo::parsers::Reporter* reporter)
{
    const ZorAzaExtension::EnableIf& condition = m_function->enableIf;
    // A written expression wins over the option name; an option called Launch without an
    // expression becomes option('Launch'). With neither there is no formula and m_ownEnabled stays
    // true, so the function just follows its parents.
    std::string text = condition.expr.text;
    if (text.empty() && !condition.option.empty())
        text = "option('" + condition.option + "')";
    if (text.empty())
        return;
    m_formula = EnablerFormula::create();
    m_formula->setOwner(calibration);
    // Set ahead of the text, so that a result delivered while the text is being set is not lost.
    // The handler captures this, so the object must keep its address; the runtime holds it through
    // shared pointers and does not move it.
    m_formula->setResultHandler(
        [this](bool enabled)
        {
            // m_ownEnabled starts as true, so a first result of true does not mark the runtime
            // dirty.
            if (enabled == m_ownEnabled)
                return;
            m_ownEnabled = enabled;
            m_owner.markDirty();
        });
    m_formula->setText(ulvo::fromUtf8(text.c_str()));
    if (reporter)
        for (const ulvo::parsers::Diagnostic& diagnostic : m_formula->errors().diagnostics())
            reporter->report(placedInFile(diagnostic, condition.expr.location));
}

// Candidates and exclusions are looked up separately and compared by item address, not by name. An
// exclusion therefore works even when it uses an old name or another letter case than the list
// did. A name that finds nothing is dropped silently, and an item listed twice stays twice, which
// the sets in collect absorb.
void RuntimeFunction::bindItems(const Ort& definition)
{
    const Function& f = *m_function;
    std::vector<EcuObject*> candidates;
    findAll(definition, f.locals, kParameters, candidates);
    findAll(definition, f.channels, kParameters, candidates);
    findAll(definition, f.options, kOptions, candidates);
    findAll(definition, f.maps, kMaps, candidates);
    findAll(definition, f.tables, kTables, candidates);
    findAll(definition, f.objects, kAll, candidates);
    // Slots 0 to 4 name options, tables, maps, parameters and items of any kind, in that order.
    // Slot 5 names functions and is read by the ExtensionRuntime constructor.
    const auto& exclude = f.enableIf.exclude;
    std::vector<EcuObject*> excluded;
    findAll(definition, exclude[0], kOptions, excluded);
    findAll(definition, exclude[1], kTables, excluded);
    findAll(definition, exclude[2], kMaps, excluded);
    findAll(definition, exclude[3], kParameters, excluded);
    findAll(definition, exclude[4], kAll, excluded);
    for (EcuObject* item : candidates)
        if (std::find(excluded.begin(), excluded.end(), item) == excluded.end())
            m_controlled.emplace_back(item);
}

ExtensionRuntime::ExtensionRuntime(const ZorAzaExtension& extension, ICalibration* calibration,
                                   ulvo::parsers::Reporter* reporter)
    : m_calibration(calibration)
{
    // All functions are made before any are linked, so a function may list one that comes later.
    for (const auto& function : extension.allFunctions())
    {
        auto made = std::make_shared<RuntimeFunction>(*this, function, calibration, reporter);
        const auto [at, added] = m_byId.try_emplace(function->id, made);
        if (!added)
        {
            // A later function with an id already seen takes the earlier one's place in the order.
            // The old pointer in at->second is the value searched for, so the replacement must
            // come before the assignment.
            std::replace(m_ordered.begin(), m_ordered.end(), at->second, made);
            at->second = made;
        }
        else
            m_ordered.push_back(made);
    }
    std::unordered_set<const RuntimeFunction*> listed;
    for (const auto& parent : m_ordered)
    {
        const auto& excluded = parent->function().enableIf.exclude[5];
        for (const std::string& name : parent->function().functions)
        {
            const auto child = m_byId.find(name);
            if (child == m_byId.end())
                continue;
            // Entered before the exclusion test, so a sub-function that its parent excludes does
            // not become a root instead.
            listed.insert(child->second.get());
            if (std::find(excluded.begin(), excluded.end(), name) == excluded.end())
                parent->m_children.push_back(child->second);
        }
    }
    for (const auto& function : m_ordered)
        if (listed.count(function.get()) == 0)
            m_roots.push_back(function);
    if (calibration)
        calibration->anyChanged.connect(this, [this] { update(); });
}

ExtensionRuntime::~ExtensionRuntime()
{
    for (const auto& item : m_disabled)
        if (EcuObject* alive = item.get())
            alive->setEnabled(true);
}

const RuntimeFunction* ExtensionRuntime::find(const std::string& id) const
{
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : found->second.get();
}

bool ExtensionRuntime::update(ICalibration::Changes* changes)
{
    if (!m_dirty)
        return false;
    // Cleared before the work, so a formula result that arrives during the pass sets it again for
    // the next update.
    m_dirty = false;
    for (const auto& function : m_ordered)
        function->m_effective = true;
    std::vector<const RuntimeFunction*> chain;
    for (const auto& root : m_roots)
        propagate(*root, true, false, chain);
    collect();
    return apply(changes);
}

// A function is effective when its own condition and those above it on the chain hold, and
// governed when it or one above it has a formula. Under a root without a formula, a child whose
// condition is false is governed but not effective, while the root stays ungoverned.
void ExtensionRuntime::propagate(RuntimeFunction& function, bool parentEffective, bool parentGoverned,
                                 std::vector<const RuntimeFunction*>& chain)
{
    function.m_effective = parentEffective && function.m_ownEnabled;
    function.m_governed = parentGoverned || function.m_formula != nullptr;
    chain.push_back(&function);
    for (const auto& link : function.m_children)
    {
        const auto child = link.lock();
        // A function met again along its own chain would never end.
        if (!child || std::find(chain.begin(), chain.end(), child.get()) != chain.end())
            continue;
        propagate(*child, function.m_effective, function.m_governed, chain);
    }
    chain.pop_back();
}

void ExtensionRuntime::collect()
{
    m_toDisable.clear();
    m_toEnable.clear();
    for (const auto& function : m_ordered)
    {
        // Without a formula on its chain a function has no say: it neither disables its items nor
        // keeps them enabled against another function.
        if (!function->m_governed)
            continue;
        for (const auto& item : function->m_controlled)
        {
            EcuObject* alive = item.get();
            if (!alive)
                continue;
            // One effective function is enough to keep a shared item enabled, in either order: if
            // the ineffective one came first its entry is erased here, and if it comes later the
            // test below skips it.
            if (function->m_effective)
            {
                m_toDisable.erase(alive);
                m_toEnable.insert(alive);
            }
            else if (m_toEnable.count(alive) == 0)
                m_toDisable.insert(alive);
        }
    }
    // An item that no function governs any more comes back.
    for (const auto& item : m_disabled)
        if (EcuObject* alive = item.get(); alive && m_toDisable.count(alive) == 0)
            m_toEnable.insert(alive);
}

bool ExtensionRuntime::apply(ICalibration::Changes* changes)
{
    // Overwrites the list of the previous pass, so collect must have read it by now.
    m_disabled.clear();
    for (EcuObject* item : m_toDisable)
        m_disabled.emplace_back(item);
    bool changed = false;
    const auto flip = [&](EcuObject& item, bool enabled)
    {
        // An item already in the wanted state is not reported, so the result and the list cover
        // real flips only.
        if (item.isEnabled() == enabled)
            return;
        item.setEnabled(enabled);
        changed = true;
        if (changes)
            changes->push_back({item.dataRef()});
    };
    for (const auto& item : m_disabled)
        if (EcuObject* alive = item.get())
            flip(*alive, false);
    for (EcuObject* item : m_toEnable)
        flip(*item, true);
    return changed;
}

} // namespace ulvocom
