#pragma once
// The base of every gauge kind. A gauge is no window: it draws into a rectangle of the view that
// hosts it, which forwards menus, drops, configuration and channel renames to it. The base keeps
// the rectangle, the identity and title, the project binding with the repaints it causes, the
// repaint and re-render flags, the anchors of the workspace's anchor layout, the observed theme
// colours and the common "Appearance" properties.
#include "dock_drag.h"
#include "workspace_apppanel.h"

#include "log_channelname.h"

#include "ulvo_anchorlayout.h"
#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_smartcolour.h"
#include "ulvo_string.h"

#include <wx/font.h>
#include <wx/gdicmn.h>

#include <functional>
#include <string>
#include <vector>

class AppProject;
class wxBitmap;

namespace ulvo::gui::wx
{
class FontSelection;
}

namespace ryn
{

struct GaugeDrawFlags;
class LogContext;

class Gauge : public IDragResizable, public ulvo::IAnchorLayoutItem, public ulvo::gui::wx::IColourObserver
{
public:
    // What a hostile or damaged workspace may ask of a rectangle.
    static constexpr int kMinPosition = -32768;
    static constexpr int kMaxPosition = 32767;
    static constexpr int kMaxSize = 32767;

    explicit Gauge(AppPanel* owner);
    ~Gauge() override;
    Gauge(const Gauge&) = delete;
    Gauge& operator=(const Gauge&) = delete;

    virtual void setRect(const wxRect& rect);
    virtual void setProject(AppProject* project);
    virtual void serialize(ulvo::Archive& archive);
    virtual void serializeProperties(ulvo::Archive& archive);
    // Kinds add their own items first, then call the base, which adds none.
    virtual void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, AppPanel::MenuStyle style,
                                     wxContextMenuEvent* event);
    // Kinds start with defineCommonProperties.
    virtual void defineProperties(ulvo::PropertyModel& model) = 0;
    // Paints into the rectangle of `target`, clearing the dirty and re-render flags.
    virtual void draw(wxBitmap& target, const GaugeDrawFlags& flags) = 0;
    // Opens the kind's configuration dialog beside the gauge, or raises it.
    virtual void configure() = 0;
    virtual void onChannelRenamed(const ChannelName& oldName, const ChannelName& newName) = 0;
    virtual void refresh();
    // Kinds reload an open configuration dialog from the gauge.
    virtual void refreshConfigDialog();
    // Cached images must be built again.
    virtual void invalidate();
    // The project's cursor data changed.
    virtual void refreshValues();
    virtual void dragResize(int edges, const wxRect& rect);
    virtual int dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent& context,
                             int proposed);
    virtual bool acceptsChannels() const { return false; }
    virtual void onColourChanged();

    void setDirty(bool dirty);
    bool isDirty() const { return m_dirty; }
    bool needsRerender() const { return m_rerender; }
    // After the cached images were built again.
    void clearRerender() { m_rerender = false; }
    // The host's way of being asked to repaint; an empty function stops the requests.
    void setRepaintCallback(std::function<void()> callback) { m_repaint = std::move(callback); }
    // A host that calls `refreshValues` itself when the cursor data changes what the gauge shows
    // sets it; the gauge then leaves the project's cursor data signal to the host.
    void setHostFollowsCursor(bool follows);
    // Views save the properties themselves and clear it.
    void setStoresProperties(bool stores) { m_storesProperties = stores; }
    bool storesProperties() const { return m_storesProperties; }

    void setTitle(const ulvo::String& title);
    const ulvo::String& title() const { return m_title; }
    // Emitted with the new title.
    ulvo::Signal<const ulvo::String&> titleChanged;

    void defineCommonProperties(ulvo::PropertyModel& model);
    // The project's gauge font, else a default font.
    wxFont font() const;
    wxFont resolveFont(const ulvo::gui::wx::FontSelection& selection) const;
    // The colour follows `reference` by default from now on and repaints the gauge when it changes.
    void observeColour(const ulvo::String& reference, ulvo::gui::wx::SmartColour& colour);
    // The name a kind binds when it has no channel; empty without a project.
    ulvo::String defaultChannelName() const;

    AppProject* project() const { return m_project.get(); }
    AppPanel* ownerWindow() const { return m_owner.get(); }
    // Every gauge lives in a view of its own.
    bool isStandalone() const { return true; }
    const wxRect& rect() const { return m_rect; }
    const std::string& uniqueId() const { return m_uniqueId; }

    // The anchor layout's view of the gauge.
    ulvo::AnchorLayout& anchorLayout() override { return m_anchors; }
    ulvo::AnchorRect rectIn(const ulvo::AnchorRect& container) override;
    std::string identifier() const override { return m_uniqueId; }
    ulvo::String displayName() const override { return m_title; }
    int minimumWidth() const override { return m_minimumWidth; }
    void setMinimumWidth(int width) override { m_minimumWidth = width; }
    int minimumHeight() const override { return m_minimumHeight; }
    void setMinimumHeight(int height) override { m_minimumHeight = height; }

    // Resize handles work in screen coordinates.
    void setScreenRect(int edges, const wxRect& rect) override;
    wxRect screenRect() override;
    void resizeFinished() override {}

    void onColourChanged(ulvo::gui::wx::IColourSource* source) override;
    void onColourSourceDestroyed(ulvo::gui::wx::IColourSource* source,
                                 ulvo::gui::wx::IColourSource* replacement) override;

    // Inside the limits above: positions -32768..32767, sizes 0..32767.
    static wxRect clampedRect(const wxRect& rect);

private:
    void disconnectProject();
    void connectProject();
    void markProjectModified();
    void requestRepaint();

    ulvo::GuardedPtr<AppProject> m_project;
    ulvo::GuardedPtr<AppPanel> m_owner;
    wxRect m_rect{0, 0, 0, 0};
    std::string m_uniqueId;
    bool m_dirty = true;
    bool m_rerender = true;
    bool m_storesProperties = true;
    bool m_hostFollowsCursor = false;
    std::function<void()> m_repaint;
    ulvo::String m_title;
    ulvo::AnchorLayout m_anchors{this};
    int m_minimumWidth = 10;
    int m_minimumHeight = 10;
    std::vector<ulvo::gui::wx::SmartColour*> m_colours;
};

// The channel last selected, else the main layer's log's first shown value channel (its first
// shown channel when it has none), else the first row of the channel list; empty without a
// context or a name.
ulvo::String defaultGaugeChannel(LogContext* context);

} // namespace ryn
