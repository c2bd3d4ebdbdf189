#pragma once
// One installed action scheme, or one of the keyboard dialog's built-in entries, and the list
// both dialogs show.
#include "ulvo_elementmodel.h"

struct ActionScheme
{
    ulvo::String name;
    // Empty for the built-in entries.
    ulvo::String path;
};

// One read-only column with an empty header: the name.
class ActionSchemeTraits : public ulvo::ModelTraits<ActionScheme>
{
public:
    ActionSchemeTraits();
    ulvo::String getDisplayText(const ActionScheme& scheme, int) const override { return scheme.name; }
};

using ActionSchemeList = ulvo::DequeModel<ActionScheme, ActionSchemeTraits>;

// The "*.uas" files directly in the folder, by name.
std::vector<ActionScheme> listActionSchemes(const ulvo::String& folder);
