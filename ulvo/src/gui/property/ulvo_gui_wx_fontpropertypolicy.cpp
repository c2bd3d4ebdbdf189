/*
 * Refuses to read a font back from text or a Variant, and archives it through the selection
 * itself.
 */
#include "ulvo_gui_wx_fontpropertypolicy.h"

#include "ulvo_archive.h"
#include "ulvo_stringarg.h"

namespace ulvo::gui::wx
{

std::optional<FontSelection> FontPropertyPolicy::parse(const String&) const
{
    throw PropertyError(translate("Font: Property not convertable from string"));
}

std::optional<FontSelection> FontPropertyPolicy::fromVariant(const Variant&) const
{
    throw PropertyError(translate("Font: Property not convertable from variant"));
}

void FontPropertyPolicy::archiveValue(Archive& archive, FontSelection& value) const
{
    // Set up before enterChild so that its destructor runs on each way out, also when serialize
    // throws.
    const Archive::LeaveChildGuard leave(archive);
    if (archive.enterChild(L"font"))
        value.serialize(archive);
}

} // namespace ulvo::gui::wx
