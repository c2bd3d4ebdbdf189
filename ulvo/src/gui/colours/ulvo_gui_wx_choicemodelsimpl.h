#pragma once
// The member definitions of the choice models, for the files that instantiate them.
#include "ulvo_gui_wx_choicemodels.h"

#include "ulvo_stringarg.h"

#include <algorithm>

namespace ulvo::gui::wx
{

namespace choicemodels
{

// Text role of the models.
constexpr int kDisplayRole = 5;
constexpr ItemFlags kChoiceFlags = ItemFlags(5);

} // namespace choicemodels

template<class Value>
std::deque<Value>& RecentChoices<Value>::list()
{
    static std::deque<Value> recent;
    return recent;
}

template<class Value>
void RecentChoices<Value>::add(const Value& value)
{
    std::deque<Value>& recent = list();
    const auto found = std::find(recent.begin(), recent.end(), value);
    if (found != recent.end())
    {
        std::rotate(recent.begin(), found, found + 1);
        return;
    }
    while (recent.size() >= kLimit)
        recent.pop_back();
    recent.push_front(value);
}

template<class Value>
void ChoiceModelGroupRecent<Value>::getTitle(String& title) const
{
    title = translate("Recent");
}

template<class Value>
void ChoiceModelGroupRecent<Value>::getItemText(int index, String& text) const
{
    text.clear();
    if (index >= 0 && index < count())
        ChoiceTraits<Value>::valueName(RecentChoices<Value>::list()[size_t(index)], text);
}

template<class Value>
Value ChoiceModelGroupRecent<Value>::getItem(int index) const
{
    if (index < 0 || index >= count())
        return Value();
    return RecentChoices<Value>::list()[size_t(index)];
}

template<class Value>
bool ChoiceModelGroupRecent<Value>::apply(wxWindow*, int index, Value& target)
{
    target = getItem(index);
    return true;
}

template<class Value>
void ChoiceModelGroupGeneric<Value>::getItemText(int index, String& text) const
{
    ChoiceTraits<Value>::sourceName(ChoiceTraits<Value>::member(m_group, index), text);
}

template<class Value>
Value ChoiceModelGroupGeneric<Value>::getItem(int index) const
{
    auto* source = ChoiceTraits<Value>::member(m_group, index);
    return source ? Value(source) : Value();
}

template<class Value>
bool ChoiceModelGroupGeneric<Value>::apply(wxWindow*, int index, Value& target)
{
    if (index < 0)
        return false;
    target = getItem(index);
    return true;
}

template<class Value>
void ChoiceModelGroupPicker<Value>::getTitle(String& title) const
{
    title = translate("Custom...");
}

template<class Value>
void ChoiceModelGroupDefault<Value>::getTitle(String& title) const
{
    title = translate("Default");
}

template<class Value>
ChoiceModel<Value>::ChoiceModel()
    : m_picker(new ChoiceModelGroupPicker<Value>()), m_default(new ChoiceModelGroupDefault<Value>()),
      m_recent(new ChoiceModelGroupRecent<Value>())
{
    m_groups = {m_picker, m_default, m_recent};
    for (int group = 0; group < ChoiceTraits<Value>::groupCount(); ++group)
        m_groups.push_back(RCPtr<ChoiceModelGroup<Value>>(new ChoiceModelGroupGeneric<Value>(group)));
}

template<class Value>
int ChoiceModel<Value>::positionOf(const ChoiceModelGroup<Value>* group) const
{
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].get() == group)
            return int(i);
    return -1;
}

template<class Value>
ChoiceModelGroup<Value>* ChoiceModel<Value>::groupOf(const ModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    if (index.node())
        return dynamic_cast<ChoiceModelGroup<Value>*>(index.node());
    return index.row() >= 0 && size_t(index.row()) < m_groups.size() ? m_groups[size_t(index.row())].get()
                                                                     : nullptr;
}

template<class Value>
String ChoiceModel<Value>::text(const ModelIndex& index, int role) const
{
    String text;
    ChoiceModelGroup<Value>* group = groupOf(index);
    if (role != choicemodels::kDisplayRole || !group)
        return text;
    if (index.node())
        group->getItemText(index.row(), text);
    else
        group->getTitle(text);
    return text;
}

template<class Value>
int ChoiceModel<Value>::rowCount(const ModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_groups.size());
    if (parent.node())
        return 0;
    ChoiceModelGroup<Value>* group = groupOf(parent);
    return group ? group->count() : 0;
}

template<class Value>
bool ChoiceModel<Value>::hasChildren(const ModelIndex& index) const
{
    if (!index.isValid())
        return true;
    return !index.node() && rowCount(index) > 0;
}

template<class Value>
ModelIndex ChoiceModel<Value>::index(int row, int column, const ModelIndex& parent) const
{
    if (row < 0)
        return ModelIndex::invalid;
    if (!parent.isValid())
        return size_t(row) < m_groups.size() ? ModelIndex(row, column) : ModelIndex::invalid;
    if (parent.node())
        return ModelIndex::invalid;
    ChoiceModelGroup<Value>* group = groupOf(parent);
    if (!group || row >= group->count())
        return ModelIndex::invalid;
    return ModelIndex(row, column, group, true);
}

template<class Value>
ModelIndex ChoiceModel<Value>::parent(const ModelIndex& index) const
{
    if (!index.isValid() || !index.node())
        return ModelIndex::invalid;
    const int position = positionOf(dynamic_cast<ChoiceModelGroup<Value>*>(index.node()));
    return position < 0 ? ModelIndex::invalid : ModelIndex(position, index.column());
}

template<class Value>
ItemFlags ChoiceModel<Value>::flags(const ModelIndex&) const
{
    return choicemodels::kChoiceFlags;
}

template<class Value>
ModelIndex ChoiceModel<Value>::addRecent(const Value& value)
{
    RecentChoices<Value>::add(value);
    reset();
    return ModelIndex(0, 0, m_recent.get(), true);
}

template<class Value>
ChoiceModelAutoComplete<Value>::ChoiceModelAutoComplete()
{
    m_groups.push_back(RCPtr<ChoiceModelGroup<Value>>(new ChoiceModelGroupRecent<Value>()));
    for (int group = 0; group < ChoiceTraits<Value>::groupCount(); ++group)
        m_groups.push_back(RCPtr<ChoiceModelGroup<Value>>(new ChoiceModelGroupGeneric<Value>(group)));
}

template<class Value>
ChoiceModelGroup<Value>* ChoiceModelAutoComplete<Value>::locate(int row, int& local) const
{
    if (row < 0)
        return nullptr;
    for (const RCPtr<ChoiceModelGroup<Value>>& group : m_groups)
    {
        const int count = group->count();
        if (row < count)
        {
            local = row;
            return group.get();
        }
        row -= count;
    }
    return nullptr;
}

template<class Value>
String ChoiceModelAutoComplete<Value>::text(const ModelIndex& index, int role) const
{
    String text;
    int local = 0;
    if (role == choicemodels::kDisplayRole)
        if (ChoiceModelGroup<Value>* group = locate(index.row(), local))
            group->getItemText(local, text);
    return text;
}

template<class Value>
int ChoiceModelAutoComplete<Value>::rowCount(const ModelIndex&) const
{
    int rows = 0;
    for (const RCPtr<ChoiceModelGroup<Value>>& group : m_groups)
        rows += group->count();
    return rows;
}

template<class Value>
ItemFlags ChoiceModelAutoComplete<Value>::flags(const ModelIndex&) const
{
    return choicemodels::kChoiceFlags;
}

template<class Value>
Value ChoiceModelAutoComplete<Value>::itemAt(const ModelIndex& index) const
{
    int local = 0;
    ChoiceModelGroup<Value>* group = locate(index.row(), local);
    return group ? group->getItem(local) : Value();
}

template<class Value>
String ChoiceModelGroupModel<Value>::text(const ModelIndex& index, int role) const
{
    String text;
    if (role == choicemodels::kDisplayRole && index.row() >= 0 && index.row() < m_group->count())
        m_group->getItemText(index.row(), text);
    return text;
}

template<class Value>
int ChoiceModelGroupModel<Value>::rowCount(const ModelIndex&) const
{
    return m_group->count();
}

template<class Value>
Value ChoiceModelGroupModel<Value>::itemAt(const ModelIndex& index) const
{
    if (index.row() < 0 || index.row() >= m_group->count())
        return Value();
    return m_group->getItem(index.row());
}

template<class Value>
ModelIndex ChoiceModelGroupModel<Value>::indexOf(const Value& value) const
{
    for (int row = 0; row < m_group->count(); ++row)
        if (m_group->getItem(row) == value)
            return ModelIndex(row, 0);
    return ModelIndex::invalid;
}

template<class Value>
void makeGroupModels(ChoiceGroupModels<Value>& models)
{
    models.push_back(RCPtr<ChoiceModelGroupModel<Value>>(new ChoiceModelGroupModel<Value>(
        RCPtr<ChoiceModelGroup<Value>>(new ChoiceModelGroupRecent<Value>()))));
    for (int group = 0; group < ChoiceTraits<Value>::groupCount(); ++group)
        models.push_back(RCPtr<ChoiceModelGroupModel<Value>>(new ChoiceModelGroupModel<Value>(
            RCPtr<ChoiceModelGroup<Value>>(new ChoiceModelGroupGeneric<Value>(group)))));
}

} // namespace ulvo::gui::wx
