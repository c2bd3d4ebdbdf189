/*
 * Gives the generic choice templates their access to gradients: the groups and their members,
 * names, the reset, the unset test and the custom editor. The templates are then instantiated for
 * SmartGradient at the end, on top of these functions.
 */
#include "ulvo_gui_wx_choicemodelsimpl.h"

#include "ulvo_gradientgroups.h"
#include "ulvo_gui_wx_gradienteditorpanel.h"

namespace ulvo::gui::wx
{

int ChoiceTraits<SmartGradient>::groupCount()
{
    return gradientGroupCount();
}

String ChoiceTraits<SmartGradient>::groupName(int group)
{
    GradientGroup* found = gradientGroup(group);
    return found ? found->name() : String();
}

int ChoiceTraits<SmartGradient>::memberCount(int group)
{
    GradientGroup* found = gradientGroup(group);
    return found ? found->count() : 0;
}

// An unknown group or an index outside 0 ... count - 1 gives null, which sourceName accepts.
IGradientSource* ChoiceTraits<SmartGradient>::member(int group, int index)
{
    GradientGroup* found = gradientGroup(group);
    return found && index >= 0 && index < found->count() ? found->at(index) : nullptr;
}

void ChoiceTraits<SmartGradient>::sourceName(IGradientSource* source, String& name)
{
    // Cleared first, so that a null source yields an empty name and not the caller's previous
    // text.
    name.clear();
    if (source)
        source->sourceName(name);
}

void ChoiceTraits<SmartGradient>::valueName(const SmartGradient& value, String& name)
{
    value.sourceName(name);
}

void ChoiceTraits<SmartGradient>::resetToDefault(SmartGradient& value)
{
    value.resetToDefault();
}

bool ChoiceTraits<SmartGradient>::isUnset(const SmartGradient& value)
{
    return value.source() == invalidGradientSource();
}

bool ChoiceTraits<SmartGradient>::pickCustom(wxWindow* parent, SmartGradient& target)
{
    GradientEditorDialog dialog(parent, translate("Gradient Editor"));
    dialog.panel().setGradient(target.gradient());
    // target is assigned only past this test, so cancelling leaves it as it was; any other result
    // takes over the edited gradient.
    if (dialog.ShowModal() == wxID_CANCEL)
        return false;
    target = SmartGradient(dialog.panel().gradient());
    return true;
}

// Explicit instantiation compiles every member of these class templates, even one nobody calls, so
// each traits function they use must exist for SmartGradient.
template class RecentChoices<SmartGradient>;
template class ChoiceModelGroupRecent<SmartGradient>;
template class ChoiceModelGroupGeneric<SmartGradient>;
template class ChoiceModelGroupPicker<SmartGradient>;
template class ChoiceModelGroupDefault<SmartGradient>;
template class ChoiceModel<SmartGradient>;
template class ChoiceModelAutoComplete<SmartGradient>;
template class ChoiceModelGroupModel<SmartGradient>;
template void makeGroupModels<SmartGradient>(ChoiceGroupModels<SmartGradient>&);

} // namespace ulvo::gui::wx
