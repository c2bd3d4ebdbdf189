#pragma once
// Typed properties that hold their value. A property can follow another of the same type (its
// link source) until it is given a value of its own, so that a per-view setting can follow an
// application-wide default until the user overrides it.
#include "ulvo_archive.h"
#include "ulvo_property.h"
#include "ulvo_signal.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace ulvo
{

template<class T>
class TPropertyBase : public Property
{
public:
    using ValueType = T;

    TPropertyBase(const String& name, const String& label, const String& description)
        : m_name(name), m_label(label), m_description(description)
    {
    }
    ~TPropertyBase() override
    {
        if (m_linkSource)
            m_linkSource->removeFollower(this);
        for (TPropertyBase* follower : m_followers)
            follower->m_linkSource = nullptr;
    }

    // The link source's value while linked, else the own one.
    virtual const T& value() const = 0;
    virtual const T& storedValue() const = 0;
    // Stores, ends following the link source and always notifies.
    virtual void setTypedValue(const T& value) = 0;
    virtual void setLinkSource(TPropertyBase* source)
    {
        if (source == m_linkSource)
            return;
        if (m_linkSource)
        {
            m_linkSource->removeFollower(this);
            m_linkSource->valueChanged.disconnectReceiver(this);
        }
        m_linkSource = source;
        if (!source)
            return;
        source->m_followers.push_back(this);
        m_linked = true;
        source->valueChanged.connect(this,
                                     [this]
                                     {
                                         if (m_linkSource && m_linked)
                                             notifyValueChanged();
                                     });
    }
    // What editors write through: nothing happens for the current value.
    void setValueIfChanged(const T& value)
    {
        if (!(this->value() == value))
            setTypedValue(value);
    }
    TPropertyBase* linkSource() const { return m_linkSource; }

    const String& name() const override { return m_name; }
    const String& label() const override { return m_label; }
    const String& description() const override { return m_description; }
    bool isLinked() const override { return m_linkSource && m_linked; }
    void setLinked(bool linked) override
    {
        if (linked == m_linked)
            return;
        m_linked = linked;
        notifyValueChanged();
    }
    bool hasLinkSource() const override { return m_linkSource != nullptr; }
    void notifyValueChanged() override
    {
        const GuardedPtr<TPropertyBase> self(this);
        valueChanged(value());
        if (self)
            notifyListeners();
    }
    bool isInvalid() const override { return m_invalid; }
    void invalidate() override { m_invalid = true; }

    // The effective value after every change.
    Signal<T> valueChanged;

protected:
    bool& linkedFlag() { return m_linked; }

private:
    void removeFollower(TPropertyBase* follower) { std::erase(m_followers, follower); }

    String m_name;
    String m_label;
    String m_description;
    TPropertyBase* m_linkSource = nullptr;
    bool m_linked = false;
    std::vector<TPropertyBase*> m_followers;
    bool m_invalid = false;
};

template<class P>
int propertyEditorStyle(const P& policy, const PropertyEditorParams& params)
{
    return params.gridCell ? kPropertyEditorCellStyle : kPropertyEditorWindowStyle;
}

// The persistence mode of a policy applied to a property.
inline bool storedByPersistence(int persistence, bool isDefault)
{
    return persistence == 1 || (persistence == 2 && !isDefault);
}

template<class T, class Policy>
class ValueProperty : public TPropertyBase<T>
{
public:
    using PolicyValue = typename Policy::Value;

    ValueProperty(const T& value, const String& name, const String& label, const Policy& policy,
                  const String& description = String())
        : TPropertyBase<T>(name, label, description), m_value(value), m_policy(policy)
    {
    }

    const T& value() const override { return this->isLinked() ? this->linkSource()->value() : m_value; }
    const T& storedValue() const override { return m_value; }
    void setTypedValue(const T& value) override
    {
        this->linkedFlag() = false;
        m_value = value;
        this->notifyValueChanged();
    }
    const Policy& policy() const { return m_policy; }

    String valueText() const override { return m_policy.valueText(static_cast<PolicyValue>(value())); }
    // Integer and truth texts that do not parse raise BadStringConversion; real ones are ignored.
    void setValue(const String& text) override
    {
        if (const auto parsed = m_policy.parse(text))
            setTypedValue(static_cast<T>(*parsed));
    }
    Variant valueVariant() const override { return m_policy.toVariant(static_cast<PolicyValue>(value())); }
    bool isTruthValue() const override { return std::is_same_v<PolicyValue, bool>; }
    void setValueVariant(const Variant& variant) override
    {
        if (const auto converted = m_policy.fromVariant(variant))
            setTypedValue(static_cast<T>(*converted));
    }
    wxWindow* createEditor(Model* model, wxWindow* parent) override
    {
        return m_policy.createEditor(model, *this, parent, m_policy.editorStyle);
    }
    wxWindow* createEditor(const PropertyEditorParams& params) override
    {
        return m_policy.createEditor(params.model, *this, params.parent,
                                     propertyEditorStyle(m_policy, params));
    }
    bool isDefault() const override { return this->isLinked() || m_policy.isDefault(*this); }
    bool isStored() const override { return storedByPersistence(m_policy.persistence, isDefault()); }
    // A value without a text form that reads back is archived by its policy; loading makes the
    // value the property's own, also when the archive holds none.
    void serialize(Archive& archive) override
    {
        if constexpr (requires(T & v) { m_policy.archiveValue(archive, v); })
        {
            T current = value();
            m_policy.archiveValue(archive, current);
            if (archive.isLoading())
                setTypedValue(current);
        }
        else
            TPropertyBase<T>::serialize(archive);
    }

private:
    T m_value;
    Policy m_policy;
};

} // namespace ulvo
