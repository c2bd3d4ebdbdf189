#pragma once
// The functions of a calibration's extension at work: each groups definition items under an
// enabling condition, and while the condition is false its items are disabled. Sub-functions
// follow the function that lists them.
#include "ulvocom_enablerformula.h"
#include "ulvocom_icalibration.h"
#include "ulvocom_zorazaextension.h"

#include "ulvo_guarded.h"
#include "ulvo_parser_diagnostic.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ulvocom
{

class EcuObject;
class ExtensionRuntime;

class RuntimeFunction
{
public:
    RuntimeFunction(ExtensionRuntime& owner, std::shared_ptr<const ZorAzaExtension::Function> function,
                    ICalibration* calibration, ulvo::parsers::Reporter* reporter);

    const ZorAzaExtension::Function& function() const { return *m_function; }
    bool ownEnabled() const { return m_ownEnabled; }
    bool effective() const { return m_effective; }
    bool governed() const { return m_governed; }
    const std::vector<ulvo::GuardedPtr<EcuObject>>& controlled() const { return m_controlled; }

private:
    friend class ExtensionRuntime;

    void startFormula(ICalibration* calibration, ulvo::parsers::Reporter* reporter);
    void bindItems(const Ort& definition);

    ExtensionRuntime& m_owner;
    std::shared_ptr<const ZorAzaExtension::Function> m_function;
    std::unique_ptr<EnablerFormula> m_formula;
    std::vector<std::weak_ptr<RuntimeFunction>> m_children;
    std::vector<ulvo::GuardedPtr<EcuObject>> m_controlled;
    bool m_ownEnabled = true;
    bool m_effective = true;
    bool m_governed = false;
};

class ExtensionRuntime : public ulvo::GuardedObject
{
public:
    // Formula diagnostics go to the reporter, placed in their extension files. Updates itself
    // after every change of the calibration, once its formulas have seen it.
    ExtensionRuntime(const ZorAzaExtension& extension, ICalibration* calibration,
                     ulvo::parsers::Reporter* reporter);
    // Enables again every item it disabled that still exists.
    ~ExtensionRuntime() override;
    ExtensionRuntime(const ExtensionRuntime&) = delete;
    ExtensionRuntime& operator=(const ExtensionRuntime&) = delete;

    // Brings the items' enabled flags up to date after formula changes; the memory of each item
    // whose flag changed is appended to `changes`. False when nothing was to do.
    bool update(ICalibration::Changes* changes = nullptr);
    void markDirty() { m_dirty = true; }
    bool isDirty() const { return m_dirty; }

    const RuntimeFunction* find(const std::string& id) const;
    const std::vector<std::shared_ptr<RuntimeFunction>>& roots() const { return m_roots; }

private:
    void propagate(RuntimeFunction& function, bool parentEffective, bool parentGoverned,
                   std::vector<const RuntimeFunction*>& chain);
    void collect();
    bool apply(ICalibration::Changes* changes);

    ulvo::GuardedPtr<ICalibration> m_calibration;
    std::vector<std::shared_ptr<RuntimeFunction>> m_roots;
    // In the order the functions were made, so that every update treats them alike.
    std::vector<std::shared_ptr<RuntimeFunction>> m_ordered;
    std::unordered_map<std::string, std::shared_ptr<RuntimeFunction>> m_byId;
    std::unordered_set<EcuObject*> m_toDisable;
    std::unordered_set<EcuObject*> m_toEnable;
    std::vector<ulvo::GuardedPtr<EcuObject>> m_disabled;
    bool m_dirty = true;
};

using RuntimeFunctions = ExtensionRuntime;

} // namespace ulvocom
