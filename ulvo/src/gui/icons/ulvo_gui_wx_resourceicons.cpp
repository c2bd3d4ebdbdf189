/*
 * Finds the program's PNG pictures by name and wraps them as icons. LoadPngIcon looks a name up
 * quietly, FindPngIcon also reports a miss, and ThemedPngIcon chooses or derives a picture for the
 * dark theme. The limit on reported misses is shared by the whole process.
 */
#include "ulvo_gui_wx_resourceicons.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_iconsourcepng.h"
#include "ulvo_gui_wx_iconwrappers.h"
#include "ulvo_logging.h"

#include <atomic>
#include <memory>

namespace ulvo::gui::wx
{

namespace
{

std::atomic<int> g_pngMisses{0};

// Marks a picture that ThemedPngIcon leaves as it is under the dark theme.
const char kUnthemedPrefix[] = "__";

bool hasPngResource(const App& app, const std::string& resourceName)
{
    return app.findResource("png", pngCatalogueName(resourceName), 0) != nullptr;
}

Icon resourceIcon(App& app, const std::string& resourceName, const String& iconName)
{
    auto png = std::make_shared<IconSourcePngResource>(resourceName, app.sharedResources());
    // The source carries the full resource name, prefix included, which ThemedPngIcon tests later.
    return Icon(std::make_shared<IconSourceResource>(png, fromUtf8(resourceName.c_str())), iconName);
}

void reportPngMiss(const std::string& name)
{
    // Counted only when logged, so that the count stops at the limit.
    int misses = g_pngMisses.load();
    // A failed exchange reloads misses, so the limit is tested again before each attempt. After a
    // success misses still holds the old count, below the limit.
    while (misses < kMaxLoggedPngMisses && !g_pngMisses.compare_exchange_weak(misses, misses + 1))
    {
    }
    if (misses >= kMaxLoggedPngMisses)
        return;
    if (logging::Logger* logger = logging::logger())
        logger->write(logging::Level::Warning, "FindPng: Resource not found: ", name);
}

} // namespace

Icon LoadPngIcon(const std::string& resourceName, const String& iconName)
{
    App& app = App::require();
    if (hasPngResource(app, resourceName))
        return resourceIcon(app, resourceName, iconName);
    const std::string unthemed = kUnthemedPrefix + resourceName;
    if (hasPngResource(app, unthemed))
        return resourceIcon(app, unthemed, fromUtf8(resourceName.c_str()));
    return Icon();
}

Icon LoadPngIcon(const std::string& name)
{
    return LoadPngIcon(name, fromUtf8(name.c_str()));
}

Icon FindPngIcon(const std::string& name)
{
    Icon icon = LoadPngIcon(name);
    if (icon.isEmpty())
        reportPngMiss(name);
    return icon;
}

Icon FindPngIcon(const String& name)
{
    return FindPngIcon(toUtf8(name));
}

Icon ThemedPngIcon(const String& name)
{
    if (App::themeMode() != 1)
        return FindPngIcon(name);
    const std::string narrow = toUtf8(name);
    // Loaded quietly, because a missing dark variant is normal and should not use up a logged
    // miss.
    Icon dark = LoadPngIcon("dark-" + narrow, name);
    if (!dark.isEmpty())
        return dark;
    Icon found = FindPngIcon(narrow);
    // Emptiness is tested first, since the name is read through the source.
    if (found.isEmpty() || found.source()->name().StartsWith(kUnthemedPrefix))
        return found;
    return Icon(std::make_shared<IconSourceAutoTheme>(found.source()), name);
}

wxBitmap PngBitmap(const String& name)
{
    String resource = name;
    if (resource.EndsWith("_png"))
        resource = resource.Left(resource.length() - 4) + ".png";
    const Icon icon = FindPngIcon(resource);
    return icon.isEmpty() ? wxBitmap() : icon.source()->bitmap(100);
}

int loggedPngMisses()
{
    return g_pngMisses.load();
}

} // namespace ulvo::gui::wx
