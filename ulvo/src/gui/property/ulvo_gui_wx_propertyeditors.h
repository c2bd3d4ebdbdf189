#pragma once
// The editor windows of the property policies, and the binding that keeps each editor and its
// property in step both ways: the editor writes through the property's set-if-changed path, and
// every change of the property, whoever made it, comes back into the editor ("{Multiple}" while
// the objects behind a multi-object property disagree).
namespace ulvo::gui::wx
{

// Installs the editor makers, the default cell drawing, editor disposal, the error box of failed
// property writes and the system colours of the property model. Idempotent.
void installPropertyEditors();

} // namespace ulvo::gui::wx
