#pragma once
// The "Name Conflict" question of the setup imports, asked in a task dialog.
#include "can_nameconflict.h"

class wxWindow;

namespace A2LImport
{

// Modal over the parent; the Cancel button and the close box answer below 6000, which the
// resolver takes as a cancel.
NameConflictReply askNameConflict(wxWindow* parent, const ulvo::String& existingName,
                                  const ulvo::String& newName);
// The question a resolver asks through the dialog; a parent closed meanwhile leaves it parentless.
NameConflictQuestion nameConflictDialog(wxWindow* parent);

} // namespace A2LImport
