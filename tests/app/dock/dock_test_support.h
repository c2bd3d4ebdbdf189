/*
 * Lets layout code run without real windows. TestPanel heads a tree of components and supplies a
 * FakeSash wherever a splitter asks for a sash; fakeSash() gets that object back, so a test can
 * read the rectangle and flags it was given. TestPane stands at the leaves and records the calls
 * made on it. savedLayout() and loadLayout() carry a tree through XML text, for which
 * registerTestPane() makes the leaf known by name.
 */
#pragma once
// Fakes for the docking tests: a leaf pane registered as a component kind, a dock panel that
// answers its client area and makes sashes without windows, and archive helpers.
#include "dock_component.h"
#include "dock_drag.h"
#include "dock_sash.h"
#include "dock_splitter.h"

#include "ulvo_archive.h"
#include "ulvo_archivexml.h"

#include <wx/defs.h>

#include <functional>
#include <vector>

namespace docktest
{

// Reports no children and refuses docking, so it ends the tree wherever it stands. The tag is
// archived, which lets a test tell its panes apart after loading.
class TestPane : public DockComponent
{
public:
    void children(DockComponentList& list) override { list.clear(); }
    void serialize(ulvo::Archive& archive) override
    {
        serializeBase(archive);
        archive.namedValue(L"tag", tag);
    }
    void afterSerialize(ulvo::Archive&) override {}
    void updateSizeLimits() override {}
    void layout() override { ++layouts; }
    void dockPanelChanged(DockComponent*, DockComponent*) override {}
    void updateFeatures() override {}
    void setChild(DockComponent*) override {}
    void replaceChild(DockComponent*, DockComponent*) override {}
    bool canDock(DockPosition, IDragDockSource*, wxRect*) override { return false; }
    bool dock(IDragDockSource*, DockPosition) override { return false; }
    void stateChanged(DockState newState, DockState oldState) override
    {
        // The new state comes first in the pair, the old one second.
        changes.push_back({newState, oldState});
    }
    void takeWindows(DockedWindowInfoRefs&) override {}
    void show(bool visible) override { shown.push_back(visible); }

    int tag = 0;
    int layouts = 0;
    std::vector<std::pair<DockState, DockState>> changes;
    std::vector<bool> shown;
};

class FakeSash : public DockSashControl
{
public:
    explicit FakeSash(int orientation) : m_orientation(orientation) {}
    int thickness() const override { return kDockSashThickness; }
    int orientation() const override { return m_orientation; }
    // The parameter hides the field of the same name, so the field is reached through this;
    // enable() does the same.
    void setRect(const wxRect& rect) override { this->rect = rect; }
    void show(bool visible) override { shown = visible; }
    bool isShown() const override { return shown; }
    void enable(bool enabled) override { this->enabled = enabled; }
    // The made-up origin keeps the two coordinate systems apart: screen point (1010, 2020) is host
    // point (10, 20), and hostToScreen() turns it back. Code that forgets to convert is off by a
    // thousand or more.
    wxPoint screenToHost(const wxPoint& point) const override { return point - hostOrigin; }
    wxPoint hostToScreen(const wxPoint& point) const override { return point + hostOrigin; }
    void moveToPanel(DockComponent*) override {}

    wxRect rect;
    bool shown = false;
    bool enabled = false;
    wxPoint hostOrigin{1000, 2000};

private:
    int m_orientation;
};

// The main dock panel of its own tree; its single child is the root of the layout.
// A drag that carries a fixed list of components and no frame.
class ListSource : public IDragDockSource
{
public:
    explicit ListSource(DockComponentList components) : m_components(std::move(components)) {}
    void dragDone(bool) override {}
    void draggedComponents(DockComponent*, int, DockComponentList& list) override
    {
        // Adds to the caller's list and leaves what is already in it.
        list.insert(list.end(), m_components.begin(), m_components.end());
    }
    DragFrame* beginDrag() override { return nullptr; }
    DockGeometry dragGeometry() override { return {}; }

private:
    DockComponentList m_components;
};

// Names itself both as its own dock panel and as the main one, so components that ask through
// either get this object.
class TestPanel : public TestPane
{
public:
    TestPanel() { setDockPanel(this); }
    DockComponent* panelMainDockPanel() override { return this; }
    wxRect clientRect() const override { return client; }
    std::unique_ptr<DockSashControl> createSash(IDockSashHandler*, int orientation) override
    {
        return std::make_unique<FakeSash>(orientation);
    }
    void panelLayoutChanged() override { ++layoutChanges; }
    void setChild(DockComponent* component) override
    {
        // The root reference is taken before the component is told its parent and panel, so a
        // newly made one is held from the start. Null just empties the root.
        root = component;
        if (component)
        {
            component->setParent(this);
            component->setDockPanel(this);
        }
    }
    void replaceChild(DockComponent* oldChild, DockComponent* newChild) override
    {
        // A component that is not the root is ignored. With an empty root, a null oldChild matches
        // and newChild becomes the root.
        if (root.get() == oldChild)
            setChild(newChild);
    }

    wxRect client{0, 0, 1001, 801};
    DockComponentRef root;
    int layoutChanges = 0;
};

inline void registerTestPane()
{
    // The stock component types are registered as well, so a layout that mixes them with test
    // panes can be loaded.
    registerDockComponentTypes();
    registerDockComponentClass(typeid(TestPane), L"TestPane",
                               [] { return DockComponentRef(new TestPane()); });
}

inline ulvo::String savedLayout(const std::function<void(ulvo::Archive&)>& save)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.setIndentedOutput(true);
    {
        // The guard leaves the element at the end of this inner block. The text is taken after
        // that, when the element is closed.
        ulvo::Archive::LeaveChildGuard leave(out);
        out.enterChild(L"layout");
        save(out);
    }
    ulvo::String text;
    out.toString(text, true);
    return text;
}

// Returns the messages the archive gave while loading, so a test can expect none or look for a
// certain one. If the text has no "layout" element, load is not called.
inline std::vector<ulvo::String> loadLayout(const ulvo::String& text,
                                            const std::function<void(ulvo::Archive&)>& load)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    std::vector<ulvo::String> messages;
    // Connected before anything is entered or loaded, so that early messages are caught too.
    in.messages().connect([&messages](const ulvo::String& message) { messages.push_back(message); });
    ulvo::Archive::LeaveChildGuard leave(in);
    if (in.enterChild(L"layout"))
        load(in);
    return messages;
}

inline FakeSash* fakeSash(const DockSplitter& splitter)
{
    // Gives null if the splitter has no sash or one of another kind.
    return dynamic_cast<FakeSash*>(splitter.sash());
}

} // namespace docktest
