#pragma once
// Combo boxes whose items each stand for a value of one type (an enumeration, an integer type
// or a pointer): the user chooses by label, the program sets and reads values, and `dataChanged`
// reports the chosen value after the box's own signals. Every value travels in the item's untyped
// pointer-sized value and is compared at its own type's width.
#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_comboboxnative.h"
#include "ulvo_model.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace ulvo::gui::wx
{

// How a value rides in an item's untyped value. Types of other kinds specialise it.
template<class T>
struct DataBoundValue
{
    static void* toItem(T value)
    {
        if constexpr (std::is_pointer_v<T>)
            return const_cast<void*>(static_cast<const void*>(value));
        else
            return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value));
    }
    static T fromItem(void* item)
    {
        if constexpr (std::is_pointer_v<T>)
            return static_cast<T>(item);
        else
            return static_cast<T>(reinterpret_cast<std::uintptr_t>(item));
    }
};

// One entry of an enumeration's label table: the untranslated label and its value.
template<class T>
struct EnumLabel
{
    String label;
    T value;
};

// The entries in the order combo boxes list them: by untranslated label, ignoring case; of two
// equal labels the first registered stays.
template<class T>
std::vector<EnumLabel<T>> labelsInListOrder(std::vector<EnumLabel<T>> labels)
{
    std::stable_sort(labels.begin(), labels.end(),
                     [](const EnumLabel<T>& a, const EnumLabel<T>& b)
                     { return compareNoCase(a.label, b.label) < 0; });
    labels.erase(std::unique(labels.begin(), labels.end(),
                             [](const EnumLabel<T>& a, const EnumLabel<T>& b)
                             { return compareNoCase(a.label, b.label) == 0; }),
                 labels.end());
    return labels;
}

template<class T, class Base>
class DataBoundComboBoxBase : public Base
{
public:
    using Base::Base;
    ~DataBoundComboBoxBase() override = default;

    using Base::Append;
    void Append(const String& label, T value) { Base::Append(label, DataBoundValue<T>::toItem(value)); }

    // The index of the first item with the value; -1 when none has it.
    int findValue(T value) const
    {
        for (int i = 0; i < static_cast<int>(this->GetCount()); ++i)
            if (itemData(i) == value)
                return i;
        return -1;
    }
    // Keeps the current item when it carries the value; false, with nothing changed, when no
    // item does.
    bool selectValue(T value)
    {
        const int current = this->GetSelection();
        if (current >= 0 && itemData(current) == value)
            return true;
        const int index = findValue(value);
        if (index < 0)
            return false;
        this->SetSelection(index);
        return true;
    }
    T value() const { return itemData(this->GetSelection()); }
    T itemData(int index) const
    {
        if constexpr (std::is_base_of_v<ComboBoxNative, Base>)
            return DataBoundValue<T>::fromItem(this->itemClientObject(index));
        else
            return DataBoundValue<T>::fromItem(this->itemValue(index));
    }

    Signal1<T> dataChanged;

protected:
    void onSelectionChanged(int index) override
    {
        GuardedPtr<GuardedObject> self(this);
        Base::onSelectionChanged(index);
        if (index >= 0 && self)
            dataChanged(value());
    }
};

template<class T>
class DataBoundComboBox : public DataBoundComboBoxBase<T, ComboBox>
{
public:
    DataBoundComboBox(wxWindow* parent, long style = wxCB_READONLY)
        : DataBoundComboBoxBase<T, ComboBox>(parent, style)
    {
    }

    // Appends the entries in list order, translated, then selects the value.
    void fillFromLabels(const std::vector<EnumLabel<T>>& labels, T current)
    {
        for (const EnumLabel<T>& entry : labelsInListOrder(labels))
            this->Append(translate(entry.label), entry.value);
        this->selectValue(current);
    }
};

template<class T>
class DataBoundComboBoxNative : public DataBoundComboBoxBase<T, ComboBoxNative>
{
public:
    explicit DataBoundComboBoxNative(wxWindow* parent) : DataBoundComboBoxBase<T, ComboBoxNative>(parent) {}
};

// The entries of an enumeration's label table.
template<class T>
std::vector<EnumLabel<T>> enumLabelsOf()
{
    std::vector<EnumLabel<T>> labels;
    for (const auto& [label, value] : EnumLabelTable<T>::instance().labelEntries())
        labels.push_back({label, value});
    return labels;
}

// A read-only box over an enumeration's label table, starting on the table's default value (the
// first item when no entry has it).
template<class T>
class EnumComboBox : public DataBoundComboBox<T>
{
public:
    explicit EnumComboBox(wxWindow* parent)
        : EnumComboBox(parent, enumLabelsOf<T>(), EnumLabelTable<T>::instance().fallback())
    {
    }
    EnumComboBox(wxWindow* parent, const std::vector<EnumLabel<T>>& labels, T defaultValue)
        : DataBoundComboBox<T>(parent, wxCB_READONLY)
    {
        this->Clear();
        for (const EnumLabel<T>& entry : labelsInListOrder(labels))
            this->Append(translate(entry.label), entry.value);
        if (!this->selectValue(defaultValue))
            this->SetSelection(0);
    }
};

} // namespace ulvo::gui::wx
