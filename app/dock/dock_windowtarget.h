#pragma once
// How the docking code reaches a view window, the registry of other target kinds, and the hook
// through which views are written into and read from a layout.
#include "dock_windowinfo.h"

#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>
#include <typeindex>

// A target that reaches a view window. The window is held weakly: a view destroyed behind the
// docking code's back reads as none.
class DockedWindowTargetWindow : public DockedWindowTarget
{
public:
    explicit DockedWindowTargetWindow(wxWindow* window);

    bool isSameTarget(const DockedWindowTarget& other) const override;
    void setFocus() override;
    wxWindow* window() const override;
    void processEvent(wxEvent& event) override;
    void queryDock(DockQueryEvent& event) override;
    void querySource(DockSourceQueryEvent& event) override;
    void insert(DockInsertEvent& event) override;
    void notifyDocked(NotifyDockedWindowEvent& event) override;
    void notifyFeatures(DockedWindowFlagsEvent& event) override;
    void show(bool visible) override;
    wxSize minSize() const override;
    wxSize maxSize() const override;
    wxPoint position() const override;
    wxRect rect() const override;
    void setRect(const wxRect& rect) override;
    void serialize(ulvo::Archive& archive) override;

private:
    wxWeakRef<wxWindow> m_window;
};

using DockTargetCreator = std::function<DockedWindowTargetRef()>;

// Target kinds other than window targets; names match without regard to ASCII case.
void registerDockTargetClass(std::type_index type, const ulvo::String& name, DockTargetCreator creator);
// Inside the child element "target": nothing when it is absent on loading. Saving a target of an
// unregistered kind throws ArchiveException.
void serializeTarget(ulvo::Archive& archive, DockedWindowTargetRef& target);

// Saves or loads a view inside the child element "window", creating it on loading under the
// innermost window of the archive's context. The window-type registry installs it.
using DockViewArchiver = std::function<void(ulvo::Archive& archive, wxWindow*& window)>;
void setDockViewArchiver(DockViewArchiver archiver);
// Without an installed archiver nothing is written and nothing is read.
void serializeDockView(ulvo::Archive& archive, wxWindow*& window);
