#include "ulvo_gui_wx_choicemodelsimpl.h"

#include "ulvo_colourgroups.h"
#include "ulvo_gui_colours.h"

#include <wx/colordlg.h>

namespace ulvo::gui::wx
{

int ChoiceTraits<SmartColour>::groupCount()
{
    return kColourGroupCount;
}

String ChoiceTraits<SmartColour>::groupName(int group)
{
    ColourGroup* found = colourGroup(group);
    return found ? found->name() : String();
}

int ChoiceTraits<SmartColour>::memberCount(int group)
{
    ColourGroup* found = colourGroup(group);
    return found ? found->count() : 0;
}

IColourSource* ChoiceTraits<SmartColour>::member(int group, int index)
{
    ColourGroup* found = colourGroup(group);
    return found && index >= 0 && index < found->count() ? found->member(index) : nullptr;
}

void ChoiceTraits<SmartColour>::sourceName(IColourSource* source, String& name)
{
    name.clear();
    if (source)
        source->getName(name);
}

void ChoiceTraits<SmartColour>::valueName(const SmartColour& value, String& name)
{
    value.getName(name);
}

void ChoiceTraits<SmartColour>::resetToDefault(SmartColour& value)
{
    value.resetToDefault();
}

bool ChoiceTraits<SmartColour>::isUnset(const SmartColour& value)
{
    return value.source() == invalidColourSource();
}

bool ChoiceTraits<SmartColour>::pickCustom(wxWindow* parent, SmartColour& target)
{
    wxColourData data;
    data.SetColour(toWxColour(target.colour()));
    data.SetChooseFull(true);
    data.SetChooseAlpha(false);
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() == wxID_CANCEL)
        return false;
    target.setColour(dialog.GetColourData().GetColour());
    return true;
}

template class RecentChoices<SmartColour>;
template class ChoiceModelGroupRecent<SmartColour>;
template class ChoiceModelGroupGeneric<SmartColour>;
template class ChoiceModelGroupPicker<SmartColour>;
template class ChoiceModelGroupDefault<SmartColour>;
template class ChoiceModel<SmartColour>;
template class ChoiceModelAutoComplete<SmartColour>;
template class ChoiceModelGroupModel<SmartColour>;
template void makeGroupModels<SmartColour>(ChoiceGroupModels<SmartColour>&);

} // namespace ulvo::gui::wx
