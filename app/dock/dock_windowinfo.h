#pragma once
// The record of one view in the docking framework and the list of them that a pane shows as
// tabs, with one active record and a process-wide most-recently-used order.
#include "dock_button.h"
#include "dock_component.h"

#include "ulvo_icon.h"
#include "ulvo_refcount.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <climits>
#include <string>
#include <vector>

class DockQueryEvent;
class DockSourceQueryEvent;
class DockInsertEvent;
class NotifyDockedWindowEvent;
class DockedWindowFlagsEvent;
class wxEvent;

// How the docking code reaches a view.
class DockedWindowTarget : public ulvo::RCObject
{
public:
    ~DockedWindowTarget() override;

    virtual void preDelete();
    virtual bool isSameTarget(const DockedWindowTarget& other) const = 0;
    virtual void setFocus() = 0;
    virtual wxWindow* window() const = 0;
    virtual void processEvent(wxEvent& event) = 0;
    virtual void queryDock(DockQueryEvent& event) = 0;
    virtual void querySource(DockSourceQueryEvent& event) = 0;
    virtual void insert(DockInsertEvent& event) = 0;
    virtual void notifyDocked(NotifyDockedWindowEvent& event) = 0;
    virtual void notifyFeatures(DockedWindowFlagsEvent& event) = 0;
    virtual void show(bool visible) = 0;
    // -1 components: none.
    virtual wxSize minSize() const = 0;
    virtual wxSize maxSize() const = 0;
    virtual wxPoint position() const = 0;
    virtual wxRect rect() const = 0;
    virtual void setRect(const wxRect& rect) = 0;
    virtual void serialize(ulvo::Archive& archive) = 0;
};

using DockedWindowTargetRef = ulvo::RCPtr<DockedWindowTarget>;

enum DockedWindowAttributes : unsigned
{
    DockedWindowAttributesNone = 0,
    // Closing the tab hides it instead of removing it.
    DockedWindowNonDestructiveClose = 1,
};

class DockedWindowInfo : public ulvo::RCObject
{
public:
    static constexpr int kNotInChain = INT_MAX;

    DockedWindowInfo(DockedWindowTargetRef target, const ulvo::String& title, unsigned attributes = 0,
                     wxSize bestSize = {-1, -1});
    // A record of a view window, reached through a window target.
    DockedWindowInfo(wxWindow* view, const ulvo::String& title, const ulvo::gui::wx::Icon& icon,
                     unsigned attributes = 0, wxSize bestSize = {-1, -1});
    ~DockedWindowInfo() override;

    // The target's view window; none without one or once the view is gone.
    wxWindow* window() const;
    // False without a target, or for a window target whose view is gone.
    bool reachesView() const;
    const ulvo::gui::wx::Icon& icon() const { return m_icon; }
    void setIcon(const ulvo::gui::wx::Icon& icon) { m_icon = icon; }
    // Extra caption buttons the view asked for.
    DockButtonList& buttons() { return m_buttons; }

    const DockedWindowTargetRef& target() const { return m_target; }
    void setTarget(DockedWindowTargetRef target) { m_target = std::move(target); }
    const ulvo::String& title() const { return m_title; }
    void setTitle(const ulvo::String& title) { m_title = title; }
    const std::string& id() const { return m_id; }
    void setId(const std::string& id) { m_id = id; }
    unsigned attributes() const { return m_attributes; }
    bool isNonDestructiveClose() const { return (m_attributes & DockedWindowNonDestructiveClose) != 0; }
    bool hidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    wxSize bestSize() const { return m_bestSize; }
    void setBestSize(wxSize size) { m_bestSize = size; }

    // Through the target; empty answers without one.
    void setFocus();
    void show(bool visible);
    wxSize minSize() const;
    wxSize maxSize() const;
    wxPoint position() const;
    wxRect rect() const;
    void setRect(const wxRect& rect);

    // The default geometry with the best size as preferred, initial and auto-hide extents.
    DockGeometry initialGeometry() const;
    // To the front of the most-recently-used chain.
    void touch();
    // 0 for the most recent; kNotInChain for a record never touched.
    int mruIndex() const;

    void serialize(ulvo::Archive& archive);

private:
    void unlink();
    void serializeTargetOrView(ulvo::Archive& archive);

    DockedWindowTargetRef m_target;
    ulvo::String m_title;
    std::string m_id;
    ulvo::gui::wx::Icon m_icon;
    DockButtonList m_buttons;
    unsigned m_attributes = 0;
    bool m_hidden = false;
    wxSize m_bestSize{-1, -1};
    DockedWindowInfo* m_mruPrev = nullptr;
    DockedWindowInfo* m_mruNext = nullptr;
    mutable int m_mruIndex = kNotInChain;
};

// The names of the set attribute bits joined with "|"; reading ignores unknown names.
ulvo::String dockedWindowAttributesText(unsigned attributes);
unsigned dockedWindowAttributesFromText(const ulvo::String& text);

class DockedWindowInfoList
{
public:
    const DockedWindowInfoRefs& infos() const { return m_infos; }
    DockedWindowInfo* active() const { return m_active.get(); }
    // (previous, new)
    ulvo::Signal<DockedWindowInfo*, DockedWindowInfo*>& activeChanged() { return m_activeChanged; }

    void add(DockedWindowInfo* info);
    bool activate(DockedWindowInfo* info);
    bool activateByWindow(wxWindow* window);
    void hide(DockedWindowInfo* info);
    void remove(DockedWindowInfo* info);
    int visibleCount() const;
    wxSize minSize() const;
    wxSize maxSize() const;
    wxSize bestSize() const;
    void moveAllTo(DockedWindowInfoList& other);
    void clear();
    void setActive(DockedWindowInfo* info);
    // The tab strip's name for making a record the shown one.
    void select(DockedWindowInfo* info) { setActive(info); }
    // Records that no longer reach their view are neither written nor kept when read.
    void serialize(ulvo::Archive& archive);

private:
    void load(ulvo::Archive& archive);
    // Every "info" child, or only the first.
    void loadInfos(ulvo::Archive& archive, bool all);
    bool holds(const DockedWindowInfo* info) const;
    // The first visible record after `info`, else the last visible one before it.
    DockedWindowInfo* nearestVisibleNeighbour(const DockedWindowInfo* info) const;

    DockedWindowInfoRefs m_infos;
    DockedWindowInfoRef m_active;
    ulvo::Signal<DockedWindowInfo*, DockedWindowInfo*> m_activeChanged;
};

// The views of a pane as its tab strip shows them.
using DockTabGroup = DockedWindowInfoList;
