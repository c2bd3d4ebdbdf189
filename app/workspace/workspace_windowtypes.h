#pragma once
// The window types that layouts name: each view class is registered under a name with a creator,
// a "window" element carries that name in "class", and reading it back makes a window of that
// class under the parent the archive's context holds.
#include "ulvo_classregistry.h"
#include "ulvo_string.h"

#include <functional>
#include <typeindex>

class wxWindow;

namespace ulvo
{
class Archive;
}

// Answers a new window, or the one shared instance of its class moved under the parent; none
// when it cannot.
using WindowCreator = std::function<wxWindow*(wxWindow* parent)>;
using WindowTypeRegistry = ulvo::ClassRegistry<WindowCreator>;

WindowTypeRegistry& windowTypeRegistry();

// A second registration of the type or of the name replaces the first.
void registerWindowType(std::type_index type, const ulvo::String& name, WindowCreator creator);
template<class T>
void registerWindowType(const ulvo::String& name)
{
    registerWindowType(typeid(T), name, [](wxWindow* parent) -> wxWindow* { return new T(parent); });
}

// The name of the window's exact class; empty when that class was not registered.
ulvo::String windowTypeName(const wxWindow* window);

// Saves the window, or on loading creates one under `parent` and reads it (none for an unknown
// class). A view whose reading throws is destroyed and the error passed on.
void serializeWindow(ulvo::Archive& archive, wxWindow*& window, wxWindow* parent);
// The same inside the child element "window", under the innermost window of the context.
void serializeWindowElement(ulvo::Archive& archive, wxWindow*& window);
// The view's own serialize with the view on the context; only views and archived windows can be
// archived.
void serializeWindowContent(ulvo::Archive& archive, wxWindow* window);

// The workspace's own types, and the docking layer's view archiver; start-up calls it once.
void registerWorkspaceWindowTypes();
