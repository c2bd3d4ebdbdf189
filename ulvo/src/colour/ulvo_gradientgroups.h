#pragma once
// Named gradient sources and the process-wide registry of their groups: index 0 is the built-in
// "Preferences" group, groups registered at run time follow.
#include "ulvo_smartgradient.h"

#include <memory>
#include <vector>

namespace ulvo::gui::wx
{

class GradientGroup;

// A named source whose gradient is that of the smart gradient it embeds.
class GradientSourceCustomBase : public SmartGradientBase, public IGradientObserver
{
public:
    GradientSourceCustomBase(const String& name, const SmartGradient& gradient);
    ~GradientSourceCustomBase() override;

    const Gradient& gradient() const override { return m_gradient.gradient(); }
    void sourceName(String& name) const override { name = m_name; }
    bool refersTo(const IGradientSource* other) const override;
    void gradientChanged(IGradientSource* source) override;

    SmartGradient& smartGradient() { return m_gradient; }

private:
    String m_name;
    SmartGradient m_gradient;
};

class GradientSourceCustom : public GradientSourceCustomBase
{
public:
    GradientSourceCustom(const String& name, const SmartGradient& gradient, const GradientGroup* group);
    void referenceText(String& text) const override;

private:
    const GradientGroup* m_group;
};

class GradientSourcePreference : public GradientSourceCustomBase
{
public:
    using GradientSourceCustomBase::GradientSourceCustomBase;
    void referenceText(String& text) const override;
};

class GradientGroup
{
public:
    virtual ~GradientGroup() = default;
    // The group's name, "/", the source's name.
    virtual void referenceText(const IGradientSource* source, String& text) const;
    virtual int count() const = 0;
    virtual IGradientSource* at(int index) const = 0;
    virtual int indexOfGradient(const Gradient& gradient) const;
    // Ignoring case.
    virtual int indexOfName(const String& name) const;
    virtual const String& name() const = 0;
};

// Owns its sources.
class GradientGroupCustomBase : public GradientGroup
{
public:
    explicit GradientGroupCustomBase(const String& name) : m_name(name) {}
    ~GradientGroupCustomBase() override;

    int count() const override { return static_cast<int>(m_sources.size()); }
    IGradientSource* at(int index) const override;
    const String& name() const override { return m_name; }
    // Throws InternalException "Null pointer in 'push_back()'" for a null source.
    void push_back(std::unique_ptr<GradientSourceCustomBase> source);
    // Unregisters and destroys the source, searched from the newest.
    void erase(const GradientSourceCustomBase* source);

private:
    String m_name;
    std::vector<std::unique_ptr<GradientSourceCustomBase>> m_sources;
};

class GradientGroupCustom : public GradientGroupCustomBase
{
public:
    using GradientGroupCustomBase::GradientGroupCustomBase;
};

class GradientGroupPreferences : public GradientGroupCustomBase
{
public:
    GradientGroupPreferences() : GradientGroupCustomBase(L"Preferences") {}
};

int gradientGroupCount();
// Null outside the registry.
GradientGroup* gradientGroup(int index);
// Index by name ignoring case, -1 when none.
int findGradientGroup(const String& name);
// The new group's position among the custom groups, -1 (nothing registered) when the name is taken.
int registerGradientGroup(const String& name);
GradientGroupPreferences& gradientPreferencesGroup();

GradientSourcePreference* addPreferenceGradient(IGradientSource* source, const String& name);

} // namespace ulvo::gui::wx
