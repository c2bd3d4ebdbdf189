/*
 * Turns changes of rectangle, title, colours and project data into a dirty flag, and asks the host
 * for a repaint when the gauge goes from clean to dirty. Setters and project signals meet in
 * setDirty, so several changes before the next draw cost one request. Changes of rectangle or
 * colour also mark the workspace modified through the main frame. The project is bound by
 * disconnecting, changing the state and connecting, in that order, because both halves read
 * m_project. The rest archives the gauge, converts between panel and screen coordinates and picks
 * a starting channel.
 */
#include "gauges_gauge.h"

#include "project_appproject.h"
#include "project_mainframeservices.h"

#include "log_channelsmodel.h"
#include "log_file.h"
#include "log_logcontext.h"
#include "log_logfilemodel.h"

#include "ulvo_archive.h"
#include "ulvo_boundproperty.h"
#include "ulvo_gui_wx_fontselection.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_uuid.h"

#include <wx/window.h>

#include <algorithm>

namespace ryn
{

namespace
{

std::string freshUniqueId()
{
    return ulvo::uuidToNarrowString(ulvo::Uuid(true));
}

// Looks at the direct children of the category's node; a category that has no node yet counts as
// having no such child.
bool hasChildProperty(ulvo::PropertyModel& model, const ulvo::Property* category, const wchar_t* key)
{
    const ulvo::PropertyNode* node = model.root()->findCategoryNode(category);
    return node && std::any_of(node->children().begin(), node->children().end(),
                               [key](const auto& child) { return child->property()->name() == key; });
}

} // namespace

Gauge::Gauge(AppPanel* owner) : m_owner(owner), m_uniqueId(freshUniqueId()) {}

Gauge::~Gauge()
{
    // The gauge holds plain pointers to colours it does not own. One destroyed earlier has already
    // been taken out by onColourSourceDestroyed, so the loop does not reach it.
    for (ulvo::gui::wx::SmartColour* colour : m_colours)
        colour->removeObserver(this);
    disconnectProject();
}

wxRect Gauge::clampedRect(const wxRect& rect)
{
    // Position and size are limited one by one: x = 40000 becomes 32767 and a width of -5 becomes
    // 0, while the other values stay as they are.
    return wxRect(std::clamp(rect.x, kMinPosition, kMaxPosition),
                  std::clamp(rect.y, kMinPosition, kMaxPosition), std::clamp(rect.width, 0, kMaxSize),
                  std::clamp(rect.height, 0, kMaxSize));
}

void Gauge::setRect(const wxRect& rect)
{
    // Clamping comes before the comparison, so a request beyond the limits that ends at the
    // present rectangle is no change. With x already 32767, asking for 40000 neither repaints nor
    // marks the project modified.
    const wxRect clamped = clampedRect(rect);
    if (clamped == m_rect)
        return;
    m_rect = clamped;
    setDirty(true);
    markProjectModified();
}

void Gauge::setProject(AppProject* project)
{
    // Must run while m_project still names the old project, since disconnectProject finds the
    // signals through it. Otherwise the old project would keep calling this gauge.
    disconnectProject();
    m_project = project;
    connectProject();
}

void Gauge::disconnectProject()
{
    AppProject* project = m_project.get();
    if (!project)
        return;
    // Left without asking m_hostFollowsCursor, although connectProject may have skipped this
    // signal, so the flag need not match the one used when connecting.
    project->cursorDataChanged.disconnectReceiver(this);
    project->logLoaded.disconnectReceiver(this);
    project->logClosed.disconnectReceiver(this);
    project->channelsChanged.disconnectReceiver(this);
    project->limitsChanged.disconnectReceiver(this);
}

void Gauge::connectProject()
{
    AppProject* project = m_project.get();
    if (!project)
        return;
    // A host that follows the cursor calls refreshValues itself; connecting here as well would run
    // it a second time for the same move.
    if (!m_hostFollowsCursor)
        project->cursorDataChanged.connect(this, [this] { refreshValues(); });
    project->logLoaded.connect(this, [this] { setDirty(true); });
    // The values a gauge keeps were the closed log's.
    project->logClosed.connect(this, [this] { refreshValues(); });
    project->channelsChanged.connect(this, [this] { setDirty(true); });
    project->limitsChanged.connect(this, [this] { setDirty(true); });
}

void Gauge::setHostFollowsCursor(bool follows)
{
    // The flag is read when connecting, so changing it alone would leave an existing cursor
    // connection in place.
    disconnectProject();
    m_hostFollowsCursor = follows;
    connectProject();
}

void Gauge::serialize(ulvo::Archive& archive)
{
    // The project is bound before anything else is loaded, so the properties read below find it in
    // place. The call is virtual and runs a kind's own binding too.
    if (archive.isLoading())
        setProject(projectFromArchive(archive));
    ulvo::String id = ulvo::fromUtf8(m_uniqueId.c_str());
    archive.serializeNamedText(L"unique_id", id);
    if (archive.isLoading())
    {
        m_uniqueId = id.utf8_string();
        // An empty id from the archive is replaced, because identifier() hands this id to the
        // anchor layout.
        if (m_uniqueId.empty())
            m_uniqueId = freshUniqueId();
    }
    // A view that archives the properties with its own clears the flag; without this test they
    // would be stored twice.
    if (m_storesProperties)
        serializeProperties(archive);
    {
        // The braces end this guard before the anchors are entered, so that "anchors" is looked up
        // beside "rect" and not inside it.
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"rect"))
        {
            // Loading assigns m_rect directly instead of calling setRect, so it neither requests a
            // repaint nor marks the project modified.
            wxRect rect = m_rect;
            archive.serializeRect(rect);
            // A hand-edited workspace may hold any number; caches are sized from the rectangle.
            m_rect = clampedRect(rect);
        }
    }
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (archive.enterChild(L"anchors"))
        m_anchors.serialize(archive);
}

void Gauge::serializeProperties(ulvo::Archive& archive)
{
    // The model lives for this call alone. Its properties work on the gauge through accessors, as
    // with title and setTitle, so the gauge stays the one holder of the values.
    ulvo::PropertyModel model;
    defineProperties(model);
    model.serializeUnder(archive, L"properties");
}

void Gauge::addContextMenuItems(ulvo::gui::wx::MenuPopup&, AppPanel::MenuStyle, wxContextMenuEvent*) {}

void Gauge::refresh()
{
    setDirty(true);
}

void Gauge::refreshConfigDialog() {}

void Gauge::invalidate()
{
    // A gauge that is already dirty would get no request from setDirty below, and the host would
    // not hear that the images are stale too, so the request is made here. A clean gauge gets its
    // single request from setDirty, and one with both flags set gets none.
    if (!m_rerender)
    {
        m_rerender = true;
        if (m_dirty)
            requestRepaint();
    }
    setDirty(true);
}

void Gauge::refreshValues()
{
    setDirty(true);
}

void Gauge::dragResize(int, const wxRect& rect)
{
    setRect(rect);
}

int Gauge::dropChannels(const std::vector<ulvo::String>&, ulvo::gui::wx::DragDropEvent&, int proposed)
{
    return proposed;
}

void Gauge::onColourChanged()
{
    setDirty(true);
    markProjectModified();
}

void Gauge::setDirty(bool dirty)
{
    // Repeated calls stop here, which keeps requests to one per draw. The flag starts out true, so
    // a new gauge makes no request from here until a draw has cleared it.
    if (dirty == m_dirty)
        return;
    m_dirty = dirty;
    if (dirty)
        requestRepaint();
}

void Gauge::requestRepaint()
{
    if (m_repaint)
        m_repaint();
}

void Gauge::markProjectModified()
{
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->setModified(true);
}

void Gauge::setTitle(const ulvo::String& title)
{
    // Also ends the exchange between a gauge and a view whose titles follow each other: the echo
    // brings the same text and returns before emitting again.
    if (title == m_title)
        return;
    m_title = title;
    setDirty(true);
    titleChanged(m_title);
}

void Gauge::defineCommonProperties(ulvo::PropertyModel& model)
{
    ulvo::PropertyCategory* appearance = model.category(L"appearance", ulvo::translate(L"Appearance"));
    // A gauge's view lists its own title, which it keeps equal to the gauge's.
    if (hasChildProperty(model, appearance, L"title"))
        return;
    model.add(
        ulvo::makeMemberProperty(ulvo::makePropertyDescription(L"title", ulvo::translate(L"Title"),
                                                               ulvo::translate(L"The title of the gauge.")),
                                 this, &Gauge::title, &Gauge::setTitle, ulvo::StringPropertyPolicy()),
        appearance);
}

wxFont Gauge::font() const
{
    if (AppProject* project = m_project.get())
        return project->gaugeFont();
    // A default wxFont is not a valid font, so callers without a project must be ready for that.
    return wxFont();
}

wxFont Gauge::resolveFont(const ulvo::gui::wx::FontSelection& selection) const
{
    return selection.resolve(font());
}

void Gauge::observeColour(const ulvo::String& reference, ulvo::gui::wx::SmartColour& colour)
{
    // The order matters: the parsed reference must be in the colour before makeDefault takes it as
    // the default, and resetToDefault then makes the colour follow that default.
    ulvo::gui::wx::SmartColour::parse(reference, colour);
    colour.makeDefault();
    colour.resetToDefault();
    // Observing the same colour again with another reference changes its default but registers the
    // gauge once, so a single removal is enough.
    if (std::find(m_colours.begin(), m_colours.end(), &colour) != m_colours.end())
        return;
    colour.addObserver(this);
    m_colours.push_back(&colour);
}

void Gauge::onColourChanged(ulvo::gui::wx::IColourSource*)
{
    onColourChanged();
}

void Gauge::onColourSourceDestroyed(ulvo::gui::wx::IColourSource* source, ulvo::gui::wx::IColourSource*)
{
    // A kind's colours die before the base: they are no longer there to be left.
    std::erase_if(m_colours, [source](const ulvo::gui::wx::SmartColour* colour) { return colour == source; });
}

ulvo::String Gauge::defaultChannelName() const
{
    return defaultGaugeChannel(m_project.get());
}

ulvo::AnchorRect Gauge::rectIn(const ulvo::AnchorRect&)
{
    return {m_rect.x, m_rect.y, m_rect.width, m_rect.height};
}

void Gauge::setScreenRect(int edges, const wxRect& rect)
{
    // Size is the same in both coordinate systems, so the position alone is converted. Without an
    // owner the screen position is used unchanged. Going through dragResize lets a kind's override
    // take part.
    wxRect panel = rect;
    if (AppPanel* owner = m_owner.get())
        panel.SetPosition(owner->ScreenToClient(rect.GetPosition()));
    dragResize(edges, panel);
}

wxRect Gauge::screenRect()
{
    wxRect screen = m_rect;
    if (AppPanel* owner = m_owner.get())
        screen.SetPosition(owner->ClientToScreen(m_rect.GetPosition()));
    return screen;
}

namespace
{

// Lap numbers, times and state texts say nothing on a dial: a gauge starts on a value channel.
ulvo::String firstValueChannel(LogFile& log)
{
    // With the visible channels "Lap" (which has value texts) and "Speed", the answer is "Speed";
    // with "Lap" alone it is "Lap", and with none it is empty. Channels without info are passed
    // over in the search.
    std::vector<ulvo::String> names;
    log.getVisibleChannelNames(names);
    for (const ulvo::String& name : names)
        if (const LogChannelInfoPtr info = log.getChannelInfo(name); info && !info->hasValueTexts())
            return name;
    return names.empty() ? ulvo::String() : names.front();
}

} // namespace

ulvo::String defaultGaugeChannel(LogContext* context)
{
    if (!context)
        return {};
    const ulvo::String& selected = context->getLogFileModel()->selectedChannel();
    // The selection may name a channel this context does not have, so it counts only if it can be
    // found.
    if (!selected.empty() && context->findChannel(selected))
        return selected;
    if (LogFile* main = context->getMainLogFile())
        if (ulvo::String name = firstValueChannel(*main); !name.empty())
            return name;
    ChannelsModel* channels = context->getChannelsModel();
    if (!channels || channels->rowCount() == 0)
        return {};
    return channels->rowName(0).text();
}

} // namespace ryn
