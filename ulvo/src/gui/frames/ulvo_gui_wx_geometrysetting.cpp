/*
 * Writes a window's placement as nine comma-separated numbers and puts a window back from such a
 * text. Saving reads the live window, or its remembered restored rectangle while it is maximised
 * or iconised. Restoring parses the text, describes the window and its parent as they stand now,
 * lets computeGeometryPlacement choose a rectangle, and then moves the window. The restored
 * rectangles live in one map shared by the whole file, so tracking has to begin before a window is
 * maximised for its normal size to be known.
 */
#include "ulvo_gui_wx_geometrysetting.h"

#include "ulvo_archive.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_stringarg.h"

#include <wx/display.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <algorithm>
#include <map>

namespace ulvo::gui::wx
{

namespace
{

// Far beyond any desktop, yet small enough that no sum or scaled size overflows an int.
constexpr long long geometryLimit = 1000000;

// A missing part gives the fallback, but a part that is present and unreadable gives 0, even where
// the default is -1. A number too large for long long also fails to convert and gives 0, while
// 5000000 converts and is cut to 1000000.
int boundedPart(const wxArrayString& parts, std::size_t index, int fallback)
{
    if (index >= parts.size())
        return fallback;
    long long value = 0;
    if (!String(parts[index]).Trim().Trim(false).ToLongLong(&value, 0))
        return 0;
    return static_cast<int>(std::clamp(value, -geometryLimit, geometryLimit));
}

class SystemScreens : public GeometryScreens
{
public:
    int count() const override { return static_cast<int>(wxDisplay::GetCount()); }
    wxRect workArea(int display) const override
    {
        return wxDisplay(static_cast<unsigned>(display)).GetClientArea();
    }
    int displayOf(const wxRect& rect) const override
    {
        // The centre decides first, so a window straddling two displays belongs to the one holding
        // its middle. The top-left corner is tried only when the centre is on no display.
        const int found =
            wxDisplay::GetFromPoint(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
        return found != wxNOT_FOUND ? found : wxDisplay::GetFromPoint(rect.GetPosition());
    }
    int scalePercent(int, const wxWindow* window) const override
    {
        // Taken from the window's present DPI whatever display is asked for: 96 gives 100, 120
        // gives 125 and 144 gives 150.
        return static_cast<int>(GetWindowDpi(window) * 100 / 96);
    }
};

int displayOfWindow(const wxWindow* window)
{
    const int found = wxDisplay::GetFromWindow(window);
    return found != wxNOT_FOUND ? found : -1;
}

wxPoint centredOn(const wxRect& parent, const wxSize& size)
{
    return wxPoint(parent.x + (parent.width - size.x) / 2, parent.y + (parent.height - size.y) / 2);
}

// Restored rectangles of tracked windows, kept while they are neither maximised nor iconised.
std::map<const wxWindow*, wxRect>& normalRects()
{
    // Keyed by plain pointers, so an entry must go when its window does; trackNormalRect binds the
    // destroy handler that erases it.
    static std::map<const wxWindow*, wxRect> rects;
    return rects;
}

void rememberNormalRect(wxTopLevelWindow* window)
{
    if (!window->IsMaximized() && !window->IsIconized())
        normalRects()[window] = window->GetRect();
}

void maximiseOnceShown(wxTopLevelWindow* window)
{
    if (window->IsShown())
    {
        window->Maximize(true);
        return;
    }
    // The window manager takes the maximised state only from a mapped window.
    auto onShow = std::make_shared<std::function<void(wxShowEvent&)>>();
    *onShow = [window, onShow](wxShowEvent& event)
    {
        event.Skip();
        // Hiding sends this event too; the handler then stays bound and waits for a real show.
        if (!event.IsShown())
            return;
        window->Unbind(wxEVT_SHOW, *onShow);
        window->CallAfter([window] { window->Maximize(true); });
    };
    window->Bind(wxEVT_SHOW, *onShow);
}

} // namespace

GeometryRecord parseGeometryText(const String& text)
{
    // The null escape character turns off escaping, so a backslash is an ordinary character. A
    // text with only four parts keeps the default display 0, parent display -1 and scale 0, and
    // scale 0 switches rescaling off.
    const wxArrayString parts = wxSplit(text, ',', '\0');
    GeometryRecord record;
    record.x = boundedPart(parts, 0, record.x);
    record.y = boundedPart(parts, 1, record.y);
    record.width = boundedPart(parts, 2, record.width);
    record.height = boundedPart(parts, 3, record.height);
    record.display = boundedPart(parts, 4, record.display);
    record.iconised = boundedPart(parts, 5, record.iconised);
    record.maximised = boundedPart(parts, 6, record.maximised);
    record.parentDisplay = boundedPart(parts, 7, record.parentDisplay);
    record.scale = boundedPart(parts, 8, record.scale);
    return record;
}

String geometryRecordText(const GeometryRecord& r)
{
    // The order must match the indices parseGeometryText reads, or texts already stored would load
    // into the wrong fields.
    return String("%0,%1,%2,%3,%4,%5,%6,%7,%8")
        .arg(r.x)
        .arg(r.y)
        .arg(r.width)
        .arg(r.height)
        .arg(r.display)
        .arg(r.iconised)
        .arg(r.maximised)
        .arg(r.parentDisplay)
        .arg(r.scale);
}

// Chooses the display first, then the size, then the position, since each step depends on the one
// before. It moves nothing itself: a result with place false tells the caller to leave the window
// alone.
GeometryPlacement computeGeometryPlacement(const GeometryRecord& saved, const GeometryContext& context,
                                           const GeometryScreens& screens, const wxWindow* window)
{
    GeometryPlacement placement;
    const int displays = screens.count();
    bool followsParent = false;
    // A window saved on its parent's display follows the parent to another one: saved with both on
    // display 0 and the parent now on 1, it goes to 1.
    if (saved.parentDisplay >= 0 && saved.parentDisplay == saved.display && context.hasParent &&
        context.parentDisplay != saved.display && context.parentDisplay >= 0)
    {
        followsParent = true;
        placement.display = context.parentDisplay;
    }
    else if (saved.display >= 0 && saved.display < displays)
        placement.display = saved.display;
    else
        placement.display = std::max(context.windowDisplay, 0);
    // A size of -1 means none was known when the text was saved, so there is nothing to restore.
    if (!context.topLevel || saved.width < 0 || saved.height < 0 || displays <= 0)
        return placement;
    // Only the saved index was checked against the count above; this also bounds the one taken
    // from the parent or the window.
    placement.display = std::min(placement.display, displays - 1);

    wxRect rect(saved.x, saved.y, saved.width, saved.height);
    bool centred = false;
    if (followsParent)
    {
        // The saved position belongs to the old display, so the window's present one is used.
        // Whether it sits exactly centred over the parent is noted now, before the size changes.
        rect.SetPosition(context.window.GetPosition());
        centred = context.window.GetPosition() == centredOn(context.parent, context.window.GetSize());
    }
    const wxRect work = screens.workArea(placement.display);
    const int scaleNow = screens.scalePercent(placement.display, window);
    // In doubles: a size saved on a small scale and shown on a large one must not overflow.
    if (saved.scale > 0 && scaleNow > 0 && saved.scale != scaleNow)
    {
        // A width of 400 saved at 100 percent and restored at 150 becomes 600. The position is not
        // scaled.
        const double factor = static_cast<double>(scaleNow) / saved.scale;
        rect.width = static_cast<int>(std::min<double>(rect.width * factor, geometryLimit));
        rect.height = static_cast<int>(std::min<double>(rect.height * factor, geometryLimit));
    }
    // A window larger than the work area would put its title bar out of reach.
    rect.width = std::min(rect.width, work.width);
    rect.height = std::min(rect.height, work.height);
    // The new size needs a new corner: over a parent at x 100 and 800 wide, a width of 300 starts
    // at 350 but one of 450 at 275.
    if (centred)
        rect.SetPosition(centredOn(context.parent, rect.GetSize()));
    // Any overhang sends the window to the work area's corner rather than nudging it back: in an
    // area 1920 wide from 0, a 400 wide window at x 1800 goes to the top left. It fits there
    // because its size was limited above.
    if (!work.Contains(rect))
        rect.SetPosition(work.GetTopLeft());
    placement.place = true;
    placement.rect = rect;
    placement.maximise = saved.maximised != 0;
    return placement;
}

const GeometryScreens& systemScreens()
{
    static const SystemScreens screens;
    return screens;
}

void GeometrySetting::trackNormalRect(wxWindow* window)
{
    auto* topLevel = dynamic_cast<wxTopLevelWindow*>(window);
    // A window already in the map has its handlers bound, so asking again does not bind them
    // twice.
    if (topLevel == nullptr || normalRects().contains(window))
        return;
    rememberNormalRect(topLevel);
    const auto remember = [topLevel](wxEvent& event)
    {
        event.Skip();
        rememberNormalRect(topLevel);
    };
    topLevel->Bind(wxEVT_SIZE, remember);
    topLevel->Bind(wxEVT_MOVE, remember);
    topLevel->Bind(wxEVT_DESTROY,
                   [topLevel](wxWindowDestroyEvent& event)
                   {
                       event.Skip();
                       // Destroy events of child windows propagate up to this handler, and must
                       // not drop the entry of a window that still lives.
                       if (event.GetEventObject() == topLevel)
                           normalRects().erase(topLevel);
                   });
}

String GeometrySetting::text(wxWindow* window)
{
    if (window == nullptr)
        return String();
    GeometryRecord record;
    auto* topLevel = dynamic_cast<wxTopLevelWindow*>(window);
    const bool iconised = topLevel != nullptr && topLevel->IsIconized();
    const bool maximised = topLevel != nullptr && topLevel->IsMaximized();
    wxRect rect = window->GetRect();
    if (iconised || maximised)
    {
        const auto found = normalRects().find(window);
        // Without a remembered rectangle the size is written as -1, which computeGeometryPlacement
        // refuses to place, rather than passing the maximised size off as the normal one.
        rect = found != normalRects().end() ? found->second : wxRect(0, 0, -1, -1);
    }
    // A dialog opens at its own size unless the user gave it one: a hidden dialog's size need not
    // even include the window manager's frame.
    else if (const auto* dialog = dynamic_cast<const Dialog*>(window))
        rect.SetSize(dialog->userSize().value_or(wxSize(-1, -1)));
    record.x = rect.x;
    record.y = rect.y;
    record.width = rect.width;
    record.height = rect.height;
    record.display = displayOfWindow(window);
    record.iconised = iconised ? 1 : 0;
    record.maximised = maximised ? 1 : 0;
    record.parentDisplay = window->GetParent() != nullptr ? displayOfWindow(window->GetParent()) : -1;
    record.scale = static_cast<int>(GetWindowDpi(window) * 100 / 96);
    return geometryRecordText(record);
}

bool GeometrySetting::apply(wxWindow* window, const String& text, const GeometryScreens& screens)
{
    if (text.empty())
        return false;
    if (window == nullptr)
        return true;
    const GeometryRecord saved = parseGeometryText(text);
    GeometryContext context;
    auto* topLevel = dynamic_cast<wxTopLevelWindow*>(window);
    context.topLevel = topLevel != nullptr;
    context.window = window->GetScreenRect();
    context.windowDisplay = screens.displayOf(context.window);
    if (wxWindow* parent = window->GetParent())
    {
        context.hasParent = true;
        context.parent = parent->GetScreenRect();
        context.parentDisplay = screens.displayOf(context.parent);
    }
    const GeometryPlacement placement = computeGeometryPlacement(saved, context, screens, window);
    if (!placement.place)
        return true;
    const bool freeze = !window->IsFrozen();
    // Hides the step between the Move and the SetSize. A window that was already frozen is left
    // for its own freezer to thaw.
    if (freeze)
        window->Freeze();
    // A dialog opens centred on its parent: of its stored placement only the size is the user's.
    if (auto* dialog = dynamic_cast<Dialog*>(window))
        dialog->restoreUserSize(placement.rect.GetSize());
    else
    {
        window->Move(screens.workArea(placement.display).GetTopLeft());
        window->SetSize(placement.rect, wxSIZE_AUTO);
    }
    if (freeze)
        window->Thaw();
    // A placement is only made for a top-level window, so topLevel is not null here.
    if (placement.maximise)
        maximiseOnceShown(topLevel);
    return true;
}

void GeometrySetting::serialize(Archive& archive, wxWindow* window)
{
    String value;
    if (!archive.isLoading())
        value = text(window);
    // The one call serves both directions: it writes the value gathered above or fills it for
    // apply, which ignores an empty one.
    archive.text(value);
    if (archive.isLoading())
        apply(window, value);
}

std::shared_ptr<SettingsProperty> GeometrySetting(const String& key, wxWindow* window)
{
    GeometrySetting::trackNormalRect(window);
    // The property can outlive the window. Reading it then gives an empty text and setting it does
    // nothing.
    const wxWeakRef<wxWindow> target(window);
    return std::make_shared<SettingsPropertyLambda>(
        key, [target] { return Variant(GeometrySetting::text(target.get())); },
        [target](const Variant& value) { GeometrySetting::apply(target.get(), value.toString()); });
}

} // namespace ulvo::gui::wx
