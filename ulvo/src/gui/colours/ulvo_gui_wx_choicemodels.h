#pragma once
// The choices the colour and gradient pickers offer: "Custom...", "Default", the recently chosen
// values and the members of every group, each source presented by one adapter. Three models are
// built over the adapters: a tree of all groups, a flat list for completion and a list per group.
// Colours and gradients share the code; their differences live in the value traits. GUI thread
// only.
#include "ulvo_model.h"
#include "ulvo_refcount.h"
#include "ulvo_smartcolour.h"
#include "ulvo_smartgradient.h"

#include <deque>
#include <vector>

class wxWindow;

namespace ulvo::gui::wx
{

template<class Value>
struct ChoiceTraits;

template<>
struct ChoiceTraits<SmartColour>
{
    using Source = IColourSource;
    static int groupCount();
    static String groupName(int group);
    static int memberCount(int group);
    static Source* member(int group, int index);
    static void sourceName(Source* source, String& name);
    static void valueName(const SmartColour& value, String& name);
    static void resetToDefault(SmartColour& value);
    static bool isUnset(const SmartColour& value);
    // The toolkit's colour dialog; false when it was cancelled.
    static bool pickCustom(wxWindow* parent, SmartColour& target);
};

template<>
struct ChoiceTraits<SmartGradient>
{
    using Source = IGradientSource;
    static int groupCount();
    static String groupName(int group);
    static int memberCount(int group);
    static Source* member(int group, int index);
    static void sourceName(Source* source, String& name);
    static void valueName(const SmartGradient& value, String& name);
    static void resetToDefault(SmartGradient& value);
    static bool isUnset(const SmartGradient& value);
    // The gradient editor; false when it was cancelled.
    static bool pickCustom(wxWindow* parent, SmartGradient& target);
};

// The recently chosen values, newest first, at most ten; kept in memory for the process.
template<class Value>
class RecentChoices
{
public:
    static constexpr size_t kLimit = 10;

    static std::deque<Value>& list();
    // A value already in the list moves to the front; a new one goes in front of at most nine.
    static void add(const Value& value);
};

template<class Value>
class ChoiceModelGroup : public ModelIndexNode
{
public:
    virtual void getTitle(String& title) const = 0;
    virtual int count() const = 0;
    virtual void getItemText(int index, String& text) const = 0;
    virtual Value getItem(int index) const = 0;
    // Makes the choice; true when the target was set.
    virtual bool apply(wxWindow* parent, int index, Value& target) = 0;
    virtual bool isRecent() const { return false; }
};

template<class Value>
class ChoiceModelGroupRecent : public ChoiceModelGroup<Value>
{
public:
    void getTitle(String& title) const override;
    int count() const override { return int(RecentChoices<Value>::list().size()); }
    void getItemText(int index, String& text) const override;
    Value getItem(int index) const override;
    bool apply(wxWindow* parent, int index, Value& target) override;
    bool isRecent() const override { return true; }
};

// One group of the colour system, read at every call so that later members are seen.
template<class Value>
class ChoiceModelGroupGeneric : public ChoiceModelGroup<Value>
{
public:
    explicit ChoiceModelGroupGeneric(int group) : m_group(group) {}

    void getTitle(String& title) const override { title = ChoiceTraits<Value>::groupName(m_group); }
    int count() const override { return ChoiceTraits<Value>::memberCount(m_group); }
    void getItemText(int index, String& text) const override;
    Value getItem(int index) const override;
    bool apply(wxWindow* parent, int index, Value& target) override;
    int group() const { return m_group; }

private:
    int m_group;
};

// A single entry without items.
template<class Value>
class ChoiceModelGroupSingleBase : public ChoiceModelGroup<Value>
{
public:
    int count() const override { return 0; }
    void getItemText(int, String& text) const override { text.clear(); }
    Value getItem(int) const override { return Value(); }
};

template<class Value>
class ChoiceModelGroupPicker : public ChoiceModelGroupSingleBase<Value>
{
public:
    void getTitle(String& title) const override;
    bool apply(wxWindow* parent, int, Value& target) override
    {
        return ChoiceTraits<Value>::pickCustom(parent, target);
    }
};

template<class Value>
class ChoiceModelGroupDefault : public ChoiceModelGroupSingleBase<Value>
{
public:
    void getTitle(String& title) const override;
    bool apply(wxWindow*, int, Value& target) override
    {
        ChoiceTraits<Value>::resetToDefault(target);
        return true;
    }
};

template<class Value>
using ChoiceGroupList = std::vector<RCPtr<ChoiceModelGroup<Value>>>;

// "Custom...", "Default", "Recent", then every group: top-level rows are the adapters, their
// children the adapters' items.
template<class Value>
class ChoiceModel : public Model
{
public:
    ChoiceModel();

    String text(const ModelIndex& index, int role) const override;
    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    bool hasChildren(const ModelIndex& index) const override;
    ModelIndex index(int row, int column, const ModelIndex& parent = ModelIndex::invalid) const override;
    ModelIndex parent(const ModelIndex& index) const override;
    ItemFlags flags(const ModelIndex& index) const override;

    // The adapter a top-level row or a child row stands for; null for the root.
    ChoiceModelGroup<Value>* groupOf(const ModelIndex& index) const;
    // Adds to the recent list and answers the index of the value, now first of "Recent".
    ModelIndex addRecent(const Value& value);

    const ChoiceGroupList<Value>& groups() const { return m_groups; }
    ChoiceModelGroup<Value>& picker() const { return *m_picker; }
    ChoiceModelGroup<Value>& defaultGroup() const { return *m_default; }
    ChoiceModelGroup<Value>& recent() const { return *m_recent; }

private:
    int positionOf(const ChoiceModelGroup<Value>* group) const;

    ChoiceGroupList<Value> m_groups;
    RCPtr<ChoiceModelGroup<Value>> m_picker;
    RCPtr<ChoiceModelGroup<Value>> m_default;
    RCPtr<ChoiceModelGroup<Value>> m_recent;
};

// The recent items followed by every group's items, as one flat list.
template<class Value>
class ChoiceModelAutoComplete : public Model
{
public:
    ChoiceModelAutoComplete();

    String text(const ModelIndex& index, int role) const override;
    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    ItemFlags flags(const ModelIndex& index) const override;
    // The default value outside the list.
    Value itemAt(const ModelIndex& index) const;

private:
    // The adapter holding flat row `row` and the row within it; null outside.
    ChoiceModelGroup<Value>* locate(int row, int& local) const;

    ChoiceGroupList<Value> m_groups;
};

template<class Value>
class ChoiceModelGroupModel : public Model
{
public:
    explicit ChoiceModelGroupModel(RCPtr<ChoiceModelGroup<Value>> group) : m_group(std::move(group)) {}

    String text(const ModelIndex& index, int role) const override;
    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    Value itemAt(const ModelIndex& index) const;
    ModelIndex indexOf(const Value& value) const;
    ChoiceModelGroup<Value>& group() const { return *m_group; }

private:
    RCPtr<ChoiceModelGroup<Value>> m_group;
};

template<class Value>
using ChoiceGroupModels = std::vector<RCPtr<ChoiceModelGroupModel<Value>>>;

// One model over a new recent adapter, then one per group, appended to `models`.
template<class Value>
void makeGroupModels(ChoiceGroupModels<Value>& models);

using ColourModelGroup = ChoiceModelGroup<SmartColour>;
using ColourModelGroupRecent = ChoiceModelGroupRecent<SmartColour>;
using ColourModelGroupGeneric = ChoiceModelGroupGeneric<SmartColour>;
using ColourModelGroupSingleBase = ChoiceModelGroupSingleBase<SmartColour>;
using ColourModelGroupPicker = ChoiceModelGroupPicker<SmartColour>;
using ColourModelGroupDefault = ChoiceModelGroupDefault<SmartColour>;
using ColourModel = ChoiceModel<SmartColour>;
using ColourModelAutoComplete = ChoiceModelAutoComplete<SmartColour>;
using ColourModelGroupModel = ChoiceModelGroupModel<SmartColour>;

using GradientModelGroup = ChoiceModelGroup<SmartGradient>;
using GradientModelGroupRecent = ChoiceModelGroupRecent<SmartGradient>;
using GradientModelGroupGeneric = ChoiceModelGroupGeneric<SmartGradient>;
using GradientModelGroupSingleBase = ChoiceModelGroupSingleBase<SmartGradient>;
using GradientModelGroupPicker = ChoiceModelGroupPicker<SmartGradient>;
using GradientModelGroupDefault = ChoiceModelGroupDefault<SmartGradient>;
using GradientModel = ChoiceModel<SmartGradient>;
using GradientModelAutoComplete = ChoiceModelAutoComplete<SmartGradient>;
using GradientModelGroupModel = ChoiceModelGroupModel<SmartGradient>;

extern template class RecentChoices<SmartColour>;
extern template class RecentChoices<SmartGradient>;
extern template class ChoiceModelGroupRecent<SmartColour>;
extern template class ChoiceModelGroupRecent<SmartGradient>;
extern template class ChoiceModelGroupGeneric<SmartColour>;
extern template class ChoiceModelGroupGeneric<SmartGradient>;
extern template class ChoiceModelGroupPicker<SmartColour>;
extern template class ChoiceModelGroupPicker<SmartGradient>;
extern template class ChoiceModelGroupDefault<SmartColour>;
extern template class ChoiceModelGroupDefault<SmartGradient>;
extern template class ChoiceModel<SmartColour>;
extern template class ChoiceModel<SmartGradient>;
extern template class ChoiceModelAutoComplete<SmartColour>;
extern template class ChoiceModelAutoComplete<SmartGradient>;
extern template class ChoiceModelGroupModel<SmartColour>;
extern template class ChoiceModelGroupModel<SmartGradient>;
extern template void makeGroupModels<SmartColour>(ChoiceGroupModels<SmartColour>&);
extern template void makeGroupModels<SmartGradient>(ChoiceGroupModels<SmartGradient>&);

} // namespace ulvo::gui::wx
