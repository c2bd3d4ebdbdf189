#pragma once
// The state text both splitter kinds keep in settings and archives: their pane sizes.
#include "ulvo_archive.h"
#include "ulvo_settingsproperty.h"

#include <memory>

namespace ulvo::gui::wx
{

// Reads empty and writes nothing once the owner is gone, as the setting may outlive it.
template<class Guard>
std::shared_ptr<SettingsProperty> stateTextSetting(const String& key, Guard self)
{
    return std::make_shared<SettingsPropertyLambda>(
        key, [self] { return self ? Variant(self->stateText()) : Variant(); },
        [self](const Variant& value)
        {
            if (self)
                self->setStateText(value.toString());
        });
}

// An empty loaded text keeps the current sizes.
template<class Owner>
void serializeStateText(Owner& owner, Archive& archive)
{
    String text;
    if (!archive.isLoading())
        text = owner.stateText();
    archive.text(text);
    if (archive.isLoading() && !text.empty())
        owner.setStateText(text);
}

} // namespace ulvo::gui::wx
