#pragma once
// What the text edits keep for themselves from the keyboard.
#include "ulvo_string.h"

class wxKeyEvent;

namespace ulvo::gui::wx
{

// True for a key-down that a text control keeps instead of letting accelerators have it: End,
// Home, Insert and Delete without modifiers, and keys that type one printable character without
// Ctrl or Alt. Never Tab, Enter or the arrows.
bool isTextEditingKey(const wxKeyEvent& event);

// Where the word before `caret` begins: white space before the caret is skipped, then the run of
// other characters.
long previousWordStart(const String& text, long caret);

} // namespace ulvo::gui::wx
