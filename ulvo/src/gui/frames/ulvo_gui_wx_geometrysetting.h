#pragma once
// A top-level window's placement as one line of text ("x,y,width,height,display,iconised,
// maximised,parent display,scale"), restored so that it survives changed monitor layouts and
// display scaling: the window lands on a work area that exists now, never larger than it.
#include "ulvo_settingsproperty.h"
#include "ulvo_string.h"

#include <wx/gdicmn.h>

#include <memory>

class wxWindow;

namespace ulvo
{
class Archive;
}

namespace ulvo::gui::wx
{

struct GeometryRecord
{
    int x = 0;
    int y = 0;
    int width = -1;
    int height = -1;
    int display = 0;
    int iconised = 0;
    int maximised = 0;
    int parentDisplay = -1;
    int scale = 0;
};

// The displays a window can be placed on.
class GeometryScreens
{
public:
    virtual ~GeometryScreens() = default;
    virtual int count() const = 0;
    virtual wxRect workArea(int display) const = 0;
    // -1 when the rectangle is on no display.
    virtual int displayOf(const wxRect& rect) const = 0;
    // The window's scale in percent once it is on the display.
    virtual int scalePercent(int display, const wxWindow* window) const = 0;
};

// The window as it stands when a text is applied.
struct GeometryContext
{
    bool topLevel = true;
    wxRect window;
    int windowDisplay = -1;
    bool hasParent = false;
    wxRect parent;
    int parentDisplay = -1;
};

struct GeometryPlacement
{
    bool place = false;
    int display = 0;
    wxRect rect;
    bool maximise = false;
};

// Nothing throws: unreadable parts count as 0, missing ones keep their defaults, every number is
// held to a sane range.
GeometryRecord parseGeometryText(const String& text);
String geometryRecordText(const GeometryRecord& record);
GeometryPlacement computeGeometryPlacement(const GeometryRecord& saved, const GeometryContext& context,
                                           const GeometryScreens& screens, const wxWindow* window = nullptr);
// The toolkit's displays.
const GeometryScreens& systemScreens();

class GeometrySetting
{
public:
    // Empty without a window.
    static String text(wxWindow* window);
    // False only for an empty text.
    static bool apply(wxWindow* window, const String& text, const GeometryScreens& screens = systemScreens());
    static void serialize(Archive& archive, wxWindow* window);
    // The size and position a top-level window had while neither maximised nor iconised.
    static void trackNormalRect(wxWindow* window);
};

// The window's placement as a settings property under the key. Also starts keeping the window's
// restored rectangle, which the text of a maximised window needs.
std::shared_ptr<SettingsProperty> GeometrySetting(const String& key, wxWindow* window);

} // namespace ulvo::gui::wx
