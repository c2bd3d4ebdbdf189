/*
 * Keeps named gradients in groups, and the groups in one registry that lasts as long as the
 * process. A source hands out the gradient of the smart gradient inside it and observes that
 * gradient, so a change there runs through gradientChanged() to the source's own observers. Groups
 * own their sources; callers hold plain pointers, which end with the source. Index 0 is the
 * preferences group, so a custom group at position n of the registry's vector has group index n +
 * 1.
 */
#include "ulvo_gradientgroups.h"

#include <algorithm>
#include <iterator>

namespace ulvo::gui::wx
{

GradientSourceCustomBase::GradientSourceCustomBase(const String& name, const SmartGradient& gradient)
    : m_name(name), m_gradient(gradient)
{
    // m_gradient keeps this object's address from here on, so the destructor has to take it back.
    m_gradient.addObserver(this);
}

GradientSourceCustomBase::~GradientSourceCustomBase()
{
    // Detached first, so that m_gradient cannot call back while it is torn down. The object's own
    // observers are told next, while its name and gradient still exist.
    m_gradient.removeObserver(this);
    releaseObservers(nullptr);
}

bool GradientSourceCustomBase::refersTo(const IGradientSource* other) const
{
    return other == this || m_gradient.refersTo(other);
}

void GradientSourceCustomBase::gradientChanged(IGradientSource* source)
{
    notifyChanged();
}

GradientSourceCustom::GradientSourceCustom(const String& name, const SmartGradient& gradient,
                                           const GradientGroup* group)
    : GradientSourceCustomBase(name, gradient), m_group(group)
{
}

void GradientSourceCustom::referenceText(String& text) const
{
    if (m_group)
        m_group->referenceText(this, text);
    else
        text.clear();
}

void GradientSourcePreference::referenceText(String& text) const
{
    gradientPreferencesGroup().referenceText(this, text);
}

void GradientGroup::referenceText(const IGradientSource* source, String& text) const
{
    String sourceName;
    source->sourceName(sourceName);
    text = name() + L"/" + sourceName;
}

int GradientGroup::indexOfGradient(const Gradient& gradient) const
{
    // Compares contents, not addresses: of two equal gradients the one with the lower index is
    // found.
    for (int i = 0; i < count(); ++i)
    {
        if (at(i)->gradient() == gradient)
            return i;
    }
    return -1;
}

int GradientGroup::indexOfName(const String& name) const
{
    for (int i = 0; i < count(); ++i)
    {
        String candidate;
        at(i)->sourceName(candidate);
        if (candidate.CmpNoCase(name) == 0)
            return i;
    }
    return -1;
}

GradientGroupCustomBase::~GradientGroupCustomBase()
{
    // Newest first, an order that the vector's own destructor does not promise.
    while (!m_sources.empty())
        m_sources.pop_back();
}

IGradientSource* GradientGroupCustomBase::at(int index) const
{
    return index >= 0 && index < count() ? m_sources[static_cast<size_t>(index)].get() : nullptr;
}

void GradientGroupCustomBase::push_back(std::unique_ptr<GradientSourceCustomBase> source)
{
    if (!source)
        throw InternalException(L"Null pointer in 'push_back()'");
    m_sources.push_back(std::move(source));
}

void GradientGroupCustomBase::erase(const GradientSourceCustomBase* source)
{
    const auto found = std::find_if(m_sources.rbegin(), m_sources.rend(),
                                    [source](const auto& entry) { return entry.get() == source; });
    if (found == m_sources.rend())
        return;
    // The source is moved out and its slot erased before it dies at the end of the scope, so
    // observers told by its destructor find the group already without it. next(found).base() turns
    // the reverse iterator into a forward one to the same element.
    const std::unique_ptr<GradientSourceCustomBase> gone = std::move(*found);
    m_sources.erase(std::next(found).base());
}

namespace
{

struct GradientRegistry
{
    GradientGroupPreferences preferences;
    std::vector<std::unique_ptr<GradientGroupCustom>> custom;
};

GradientRegistry& gradientRegistry()
{
    // Never destroyed, as the colour preferences: owners with static storage take their
    // preference gradients back while the process exits.
    static GradientRegistry* const registry = new GradientRegistry;
    return *registry;
}

} // namespace

int gradientGroupCount()
{
    return 1 + static_cast<int>(gradientRegistry().custom.size());
}

GradientGroup* gradientGroup(int index)
{
    GradientRegistry& registry = gradientRegistry();
    if (index == 0)
        return &registry.preferences;
    if (index < 0 || index >= gradientGroupCount())
        return nullptr;
    // With two custom groups the count is 3: index 2 gives custom[1], index 3 was already answered
    // with null.
    return registry.custom[static_cast<size_t>(index - 1)].get();
}

int findGradientGroup(const String& name)
{
    for (int i = 0; i < gradientGroupCount(); ++i)
    {
        if (gradientGroup(i)->name().CmpNoCase(name) == 0)
            return i;
    }
    return -1;
}

int registerGradientGroup(const String& name)
{
    // The search includes index 0, so "preferences" in any case is refused as well.
    if (findGradientGroup(name) >= 0)
        return -1;
    auto& custom = gradientRegistry().custom;
    custom.push_back(std::make_unique<GradientGroupCustom>(name));
    // The first custom group gets 0 here, but gradientGroup() wants 1 for it: add one before
    // passing the result on.
    return static_cast<int>(custom.size()) - 1;
}

GradientGroupPreferences& gradientPreferencesGroup()
{
    return gradientRegistry().preferences;
}

GradientSourcePreference* addPreferenceGradient(IGradientSource* source, const String& name)
{
    auto entry = std::make_unique<GradientSourcePreference>(name, SmartGradient(source));
    // Taken before the move, which leaves entry null. The group stays the owner.
    GradientSourcePreference* const added = entry.get();
    gradientPreferencesGroup().push_back(std::move(entry));
    return added;
}

} // namespace ulvo::gui::wx
