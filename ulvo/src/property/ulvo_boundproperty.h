/*
 * Gives an application value one write path and one way to be read. Text, variants and archives
 * end in setValueIfChanged(), which skips an equal value, and then setTypedValue(), which stores,
 * reports a failure and notifies; reads go through value() to the accessor. The policy converts
 * between the bound type and its outside forms, while the accessor reaches the value itself.
 * Reading an invalid Property2 throws, so callers ask isInvalid() first. createMulti() groups
 * several properties of one instantiation and sends a write down each item's own path.
 */
#pragma once
// Properties bound to a value that lives in an application object (a field, a pair of member
// functions, delegates or closures), and the multi-object property that stands for the same
// property of several selected objects at once.
#include "ulvo_archive.h"
#include "ulvo_exception.h"
#include "ulvo_fastdelegate.h"
#include "ulvo_property.h"
#include "ulvo_propertyexception.h"
#include "ulvo_signal.h"
#include "ulvo_valueproperty.h"

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace ulvo
{

// Shared through a pointer to const, so several properties can use one record, and a multi-object
// property keeps its first item's record alive.
struct PropertyDescription
{
    enum : int
    {
        // Never offered for multi-object editing.
        kNotMulti = 0x01,
    };

    String name;
    String label;
    String description;
    int flags = 0;
};

using PropertyDescriptionPtr = std::shared_ptr<const PropertyDescription>;

inline PropertyDescriptionPtr makePropertyDescription(const String& name, const String& label,
                                                      const String& description = String(), int flags = 0)
{
    return std::make_shared<const PropertyDescription>(PropertyDescription{name, label, description, flags});
}

// 1: editable; 0: read-only.
template<int N>
struct IntToType
{
    static constexpr int value = N;
};

template<class Base>
class MultiProperty;

// Tag opens or closes the text and variant writes at compile time. All three parameters make up
// the type that createMulti() and hasSameValue() test for, so an int handed over by value and one
// handed over by const reference count as different kinds.
template<class Tag, class T, class Policy>
class PropertyBase2 : public Property
{
public:
    // T is how the accessor hands the value over (a value or a const reference).
    using ValueArg = T;
    using ValueType = std::remove_cvref_t<T>;
    using PolicyValue = typename Policy::Value;
    using PolicyType = Policy;
    using Base2 = PropertyBase2;
    static constexpr bool kEditable = Tag::value == 1;

    PropertyBase2(PropertyDescriptionPtr description, const Policy& policy)
        : m_policy(policy), m_description(std::move(description))
    {
    }

    // Writes into the bound object; no comparison, no notification.
    virtual void store(T value) = 0;
    virtual T value() const = 0;

    // The one write path: stores, reports a failure without letting it pass, and always notifies
    // so that editors show the real value again.
    void setTypedValue(T value)
    {
        if (isInvalid())
            return;
        // store() runs application code that may release the last reference to this property, so
        // the guard is asked before a member is touched again.
        const GuardedPtr<PropertyBase2> self(this);
        try
        {
            store(value);
        }
        catch (const std::exception& exception)
        {
            HandlePropertyException(exception);
        }
        if (self)
            notifyValueChanged();
    }
    // Nothing happens for the current value, unless the objects behind the property disagree:
    // then each of them is compared by its own write.
    void setValueIfChanged(T value)
    {
        if (isInvalid())
            return;
        // Example: a group holds 3 and 5, and 3 is set. value() reads the first item and already
        // equals 3, so without the isUniform() test the write would be dropped and the second
        // object would keep 5. With it, store() runs, the first item finds nothing to change and
        // the second becomes 3.
        if (!isUniform() || !(this->value() == value))
            setTypedValue(value);
    }

    const Policy& policy() const { return m_policy; }
    const PropertyDescriptionPtr& descriptionRecord() const { return m_description; }

    const String& name() const override { return m_description->name; }
    const String& label() const override { return m_description->label; }
    const String& description() const override { return m_description->description; }
    String valueText() const override
    {
        // The bound type and the policy's type may differ: an enum under a policy whose Value is
        // std::int64_t goes out as its number and comes back through the cast to ValueType in
        // setValue().
        return isInvalid() ? String() : m_policy.valueText(static_cast<PolicyValue>(value()));
    }
    void setValue(const String& text) override
    {
        if constexpr (kEditable)
        {
            if (isInvalid())
                return;
            // Text the policy cannot parse leaves the value as it was and notifies nobody.
            if (const auto parsed = m_policy.parse(text))
                setValueIfChanged(static_cast<ValueType>(*parsed));
        }
        else
            (void)isInvalid();
    }
    Variant valueVariant() const override
    {
        return isInvalid() ? Variant() : m_policy.toVariant(static_cast<PolicyValue>(value()));
    }
    bool isTruthValue() const override { return std::is_same_v<PolicyValue, bool> && !isInvalid(); }
    void setValueVariant(const Variant& variant) override
    {
        if constexpr (kEditable)
        {
            if (isInvalid())
                return;
            if (const auto converted = m_policy.fromVariant(variant))
                setValueIfChanged(static_cast<ValueType>(*converted));
        }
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
    bool isDefault() const override { return !isInvalid() && m_policy.isDefault(*this); }
    bool isStored() const override { return storedByPersistence(m_policy.persistence, isDefault()); }
    bool isEditable() const override { return kEditable; }
    void notifyValueChanged() override
    {
        // A slot of valueChanged may release this property, so the listeners are told only if it
        // still exists. An invalid property has no value to pass and skips the signal, but its
        // listeners still hear of the change.
        const GuardedPtr<PropertyBase2> self(this);
        if (!isInvalid())
            valueChanged(value());
        if (self)
            notifyListeners();
    }
    bool isInvalid() const override { return m_invalid; }
    void invalidate() override { m_invalid = true; }
    void serialize(Archive& archive) override
    {
        // Values whose text does not read back (fonts) go in their policy's own form.
        if constexpr (requires(ValueType & v) { m_policy.archiveValue(archive, v); })
        {
            if (isInvalid())
                return;
            // archiveValue() works on a copy in both directions. A loaded copy then takes the
            // normal write path, so an equal value is not stored again; a read-only property drops
            // it.
            ValueType current = value();
            m_policy.archiveValue(archive, current);
            if (archive.isLoading() && kEditable)
                setValueIfChanged(current);
        }
        else
        {
            String text;
            if (!archive.isLoading())
            {
                text = valueText();
                archive.namedValue(L"value", text);
                return;
            }
            archive.namedValue(L"value", text);
            setValue(text);
        }
    }
    bool hasSameValue(const Property& other) const override
    {
        const auto* same = dynamic_cast<const PropertyBase2*>(&other);
        return same && !isInvalid() && !same->isInvalid() && value() == same->value();
    }
    RCPtr<Property> createMulti(const RCPtr<Property>* items, std::size_t count) override;

    // The current value after every change.
    Signal<ValueType> valueChanged;

protected:
    Policy m_policy;

private:
    PropertyDescriptionPtr m_description;
    // Set by invalidate() and not cleared again, so the property stays invalid even while its
    // object lives.
    bool m_invalid = false;
};

// Stands for the same property of several objects; reads the first, writes each that differs.
template<class Base>
class MultiProperty : public Base::Base2
{
public:
    using Base2 = typename Base::Base2;
    using ValueArg = typename Base2::ValueArg;

    MultiProperty(const PropertyDescriptionPtr& description, const typename Base2::PolicyType& policy)
        : Base2(description, policy)
    {
    }

    // Nested multi-object properties are flattened.
    void add(const RCPtr<Property>& item)
    {
        // Adding a group of a and b, then c, gives a, b, c. isUniform() thus compares each object,
        // where a nested group would answer with its first item alone.
        if (auto* multi = dynamic_cast<MultiProperty*>(item.get()))
        {
            for (const RCPtr<Property>& inner : multi->m_items)
                add(inner);
            return;
        }
        m_items.push_back(item);
    }
    const std::vector<RCPtr<Property>>& items() const { return m_items; }

    // Needs at least one item, which is why createMulti() refuses a count of zero. The value
    // speaks for the whole group only while isUniform() is true.
    ValueArg value() const override { return typed(m_items.front()).value(); }
    void store(ValueArg value) override
    {
        for (const RCPtr<Property>& item : m_items)
        {
            // Writing an item runs its slots and listeners, which may invalidate this property;
            // the remaining items are then left unwritten.
            if (this->isInvalid())
                return;
            Base2& target = typed(item);
            // Each item notifies its own listeners, and a store() that throws is reported by that
            // item, so the loop goes on to the next.
            if (!target.isInvalid())
                target.setValueIfChanged(value);
        }
    }
    bool isEnabled() const override
    {
        // One disabled item disables the whole group.
        return std::all_of(m_items.begin(), m_items.end(),
                           [](const RCPtr<Property>& item) { return item->isEnabled(); });
    }
    bool isMulti() const override { return true; }
    bool isUniform() const override
    {
        if (m_items.empty())
            return true;
        const RCPtr<Property> first = m_items.front();
        // Comparing with the first item is enough: for 3, 3, 5 the second passes and the third
        // ends the walk with false. A single item is uniform.
        for (std::size_t i = 1; i < m_items.size(); ++i)
        {
            if (!(typed(m_items[i]).value() == typed(first).value()))
                return false;
        }
        return true;
    }

private:
    // The cast is unchecked and relies on the dynamic_cast tests in createMulti(). add() makes no
    // such test, so a direct caller must pass items of this base.
    static Base2& typed(const RCPtr<Property>& item) { return static_cast<Base2&>(*item); }

    // Counted references keep the item properties alive, but not the objects they are bound to.
    std::vector<RCPtr<Property>> m_items;
};

// Defined outside the class because it needs the complete MultiProperty, which itself derives from
// PropertyBase2.
template<class Tag, class T, class Policy>
RCPtr<Property> PropertyBase2<Tag, T, Policy>::createMulti(const RCPtr<Property>* items, std::size_t count)
{
    if (count == 0 || (m_description->flags & PropertyDescription::kNotMulti) != 0)
        return nullptr;
    for (std::size_t i = 0; i < count; ++i)
    {
        // One item of another instantiation refuses the whole group, such as a read-only binding
        // among editable ones, whose Tag differs.
        if (!dynamic_cast<PropertyBase2*>(items[i].get()))
            return nullptr;
    }
    // The group takes its name, label and policy from the first item; the policies of the others
    // play no part in how it parses or shows a value.
    const auto& first = static_cast<PropertyBase2&>(*items[0]);
    RCPtr<MultiProperty<PropertyBase2>> multi(
        new MultiProperty<PropertyBase2>(first.m_description, first.m_policy));
    for (std::size_t i = 0; i < count; ++i)
        multi->add(items[i]);
    return multi;
}

// Accessors: how a bound property reaches its value. None keeps its object alive.
template<class V>
struct FieldGetterObj
{
    // The field must outlive the property, or invalidate() must be called before the field goes.
    const V* field;
    const V& operator()() const { return *field; }
};

template<class V>
struct FieldSetterObj
{
    V* field;
    void operator()(const V& value) const { *field = value; }
};

// Assigns, then tells the owner.
template<class V>
struct FieldSetterNotifyObj
{
    V* field;
    fastdelegate::FastDelegate0<void> notify;
    void operator()(const V& value) const
    {
        *field = value;
        // Runs after the assignment, so the owner sees the new value, and before the property
        // tells its own listeners. An empty delegate is allowed.
        if (notify)
            notify();
    }
};

// A getter and a setter of any callable kind: field objects, delegates, functions, closures.
template<class Getter, class Setter>
struct PropertyAccessor
{
    using ValueArg = std::invoke_result_t<const Getter&>;
    // Becomes the Tag of PropertyBase2, and so decides kEditable and whether Property2::store()
    // reaches set().
    static constexpr int kTag = 1;

    Getter getter;
    Setter setter;

    ValueArg get() const { return getter(); }
    void set(ValueArg value) const { setter(value); }
    // Fields and callables cannot tell whether their object is gone, so such a property turns
    // invalid only through invalidate().
    bool expired() const { return false; }
};

template<class Getter>
struct PropertyAccessorReadOnly
{
    using ValueArg = std::invoke_result_t<const Getter&>;
    static constexpr int kTag = 0;

    Getter getter;

    ValueArg get() const { return getter(); }
    bool expired() const { return false; }
};

// Member functions of a guarded object; the property turns invalid when the object dies.
template<class C, class R, class A = R>
struct PropertyAccessorMfn
{
    using ValueArg = R;
    static constexpr int kTag = 1;

    GuardedPtr<C> object;
    R (C::*getter)() const;
    // A may differ from R, so a getter returning double can be paired with a setter taking const
    // double&.
    void (C::*setter)(A);

    ValueArg get() const { return (live().*getter)(); }
    void set(ValueArg value) const { (live().*setter)(value); }
    bool expired() const { return !object; }
    C& live() const
    {
        // Tested at each access, as the object may die after the caller has asked isInvalid().
        if (!object)
            throw ObjectExpiredException();
        return *object;
    }
};

template<class C, class R>
struct PropertyAccessorMfnReadOnly
{
    using ValueArg = R;
    static constexpr int kTag = 0;

    GuardedPtr<C> object;
    R (C::*getter)() const;

    ValueArg get() const
    {
        if (!object)
            throw ObjectExpiredException();
        return (object.get()->*getter)();
    }
    bool expired() const { return !object; }
};

template<class Accessor, class Policy>
class Property2 : public PropertyBase2<IntToType<Accessor::kTag>, typename Accessor::ValueArg, Policy>
{
public:
    using Base = PropertyBase2<IntToType<Accessor::kTag>, typename Accessor::ValueArg, Policy>;
    using ValueArg = typename Accessor::ValueArg;

    Property2(PropertyDescriptionPtr description, const Policy& policy, Accessor accessor)
        : Base(std::move(description), policy), m_accessor(std::move(accessor))
    {
    }

    ValueArg value() const override
    {
        // Throws instead of returning a default, because ValueArg may be a reference and would
        // have nothing to refer to.
        if (isInvalid())
            throw ObjectExpiredException();
        return m_accessor.get();
    }
    void store(ValueArg value) override
    {
        // Read-only accessors have no set(), so the call must not be compiled for them; store()
        // then does nothing.
        if constexpr (Accessor::kTag == 1)
            m_accessor.set(value);
    }
    // An explicit invalidate() lasts, while the expiry of a guarded object is asked anew at each
    // call.
    bool isInvalid() const override { return Base::isInvalid() || m_accessor.expired(); }

private:
    Accessor m_accessor;
};

// Shorthands for the common bindings.
template<class Policy, class V>
RCPtr<Property> makeFieldProperty(PropertyDescriptionPtr description, V* field, const Policy& policy)
{
    using Accessor = PropertyAccessor<FieldGetterObj<V>, FieldSetterObj<V>>;
    return new Property2<Accessor, Policy>(std::move(description), policy, Accessor{{field}, {field}});
}

template<class Policy, class V>
RCPtr<Property> makeFieldProperty(PropertyDescriptionPtr description, V* field,
                                  fastdelegate::FastDelegate0<void> notify, const Policy& policy)
{
    using Accessor = PropertyAccessor<FieldGetterObj<V>, FieldSetterNotifyObj<V>>;
    return new Property2<Accessor, Policy>(std::move(description), policy,
                                           Accessor{{field}, {field, notify}});
}

template<class Policy, class Getter, class Setter>
RCPtr<Property> makeAccessorProperty(PropertyDescriptionPtr description, Getter getter, Setter setter,
                                     const Policy& policy)
{
    using Accessor = PropertyAccessor<Getter, Setter>;
    // The getter's return type becomes ValueArg, so a getter that returns a const reference also
    // makes the setter receive one.
    return new Property2<Accessor, Policy>(std::move(description), policy,
                                           Accessor{std::move(getter), std::move(setter)});
}

template<class Policy, class C, class R, class A>
RCPtr<Property> makeMemberProperty(PropertyDescriptionPtr description, C* object, R (C::*getter)() const,
                                   void (C::*setter)(A), const Policy& policy)
{
    using Accessor = PropertyAccessorMfn<C, R, A>;
    // The caller keeps ownership of the object; the guarded pointer only notices its death.
    return new Property2<Accessor, Policy>(std::move(description), policy,
                                           Accessor{GuardedPtr<C>(object), getter, setter});
}

// A real value read and written through delegates of its owner.
template<class Policy>
RCPtr<Property> makeRealProperty(const String& name, const String& label,
                                 fastdelegate::FastDelegate0<double> getter,
                                 fastdelegate::FastDelegate1<double> setter, const Policy& policy,
                                 const String& description = String())
{
    // The delegates report no expiry, so the owner must invalidate the property before it goes.
    return makeAccessorProperty(makePropertyDescription(name, label, description), getter, setter, policy);
}

} // namespace ulvo
