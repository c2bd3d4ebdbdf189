#include "ulvo_gui_app.h"

#include "ulvo_exception.h"
#include "ulvo_logging.h"
#include "ulvo_registrykey.h"
#include "ulvo_versioninfo.h"

#include <algorithm>
#include <exception>
#include <new>
#include <typeinfo>

#include <gtk/gtk.h>
#include <wx/window.h>

namespace ulvo::gui::wx
{

namespace
{

constexpr long kBorderMask = 0x1F200000;
constexpr long kThemedBorder = 0x10000000;
constexpr long kSimpleBorder = 0x02000000;
constexpr long kExplicitBorders = 0x0F200000;
constexpr std::uint32_t kCreateSubKey = 0x0004;

App* g_currentApp = nullptr;

void preferDarkGtkTheme(bool dark)
{
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
}

void logUnhandledInLoop(const std::string& text)
{
    if (logging::Logger* logger = logging::logger())
        logger->write(logging::Level::Error, "Unhandled exception in the main loop: ", text);
}

} // namespace

App::App()
{
    g_currentApp = this;
    readVersions();
}

App::~App()
{
    g_currentApp = nullptr;
    writeLastRunVersion();
}

App* App::current()
{
    return g_currentApp;
}

App& App::require()
{
    if (!g_currentApp)
        throw InternalException("App pointer invalid");
    return *g_currentApp;
}

void App::addEventFilter(void* context, EventFilter filter)
{
    App& app = require();
    const FilterEntry entry{context, filter};
    std::erase(app.m_filters, entry);
    app.m_filters.insert(app.m_filters.begin(), entry);
}

void App::removeEventFilter(void* context, EventFilter filter)
{
    if (App* app = current())
        std::erase(app->m_filters, FilterEntry{context, filter});
}

void App::setThemeMode(int mode)
{
    App* app = current();
    if (!app)
        return;
    app->m_themeMode = mode;
    preferDarkGtkTheme(mode == 1);
}

int App::themeMode()
{
    const App* app = current();
    return app ? app->m_themeMode : 0;
}

long App::adjustBorderStyle(long style)
{
    if (themeMode() != 1 || (style & kBorderMask) != kThemedBorder)
        return style;
    return (style & ~kBorderMask) | kSimpleBorder;
}

long App::adjustTextBorderStyle(long style)
{
    if (themeMode() != 1 || (style & kExplicitBorders) != 0)
        return style;
    return (style & ~kBorderMask) | kSimpleBorder;
}

String App::makeTempFileName(const String&)
{
    throw Exception("Failed to generate temporary file name");
}

String App::versionKeyPath() const
{
    const String vendor(GetVendorName());
    const String name(GetAppName());
    if (vendor.empty() || name.empty())
        return String();
    return "Software\\" + vendor + "\\" + name + "\\version";
}

void App::readVersions()
{
    FileVersionInfo* info = VersionInfo::ofModule();
    if (info && info->valid())
    {
        const auto v = VersionInfo::fileVersion(info);
        m_currentVersion = String::Format("%d.%d.%d.%d", v[0], v[1], v[2], v[3]);
    }
    VersionInfo::release(info);
    m_lastRunVersion.clear();
    const String path = versionKeyPath();
    if (path.empty())
        return;
    // A missing or broken registry only means no version is known.
    try
    {
        RegistryKey key(RegistryKey::currentUser());
        key.create(path, KEY_READ | KEY_SET_VALUE | kCreateSubKey);
        bool found = false;
        const RegistryValue value = key.queryValue("current", &found);
        if (found)
            m_lastRunVersion = value.toString();
    }
    catch (const std::exception&)
    {
        m_lastRunVersion.clear();
    }
}

void App::writeLastRunVersion()
{
    const String path = versionKeyPath();
    if (m_currentVersion.empty() || m_currentVersion == m_lastRunVersion || path.empty())
        return;
    try
    {
        RegistryKey key(RegistryKey::currentUser());
        key.create(path, KEY_READ | KEY_SET_VALUE | kCreateSubKey);
        key.setValue("current", RegistryValue::fromString(m_currentVersion));
    }
    catch (const std::exception&)
    {
        // The next run simply finds the older version.
    }
}

int App::FilterEvent(wxEvent& event)
{
    // A copy, since a filter may remove itself.
    const std::vector<FilterEntry> filters = m_filters;
    for (const FilterEntry& entry : filters)
    {
        const int result = entry.filter(entry.context, event);
        if (result != -1)
            return result;
    }
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SET_FOCUS || type == wxEVT_KILL_FOCUS)
        trackFocus(event);
    else if (type == wxEVT_ACTIVATE_APP)
        activeChanged(static_cast<wxActivateEvent&>(event).GetActive());
    return -1;
}

void App::trackFocus(wxEvent& event)
{
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    wxWindow* other = static_cast<wxFocusEvent&>(event).GetWindow();
    const bool gained = event.GetEventType() == wxEVT_SET_FOCUS;
    wxWindow* current = gained ? window : other;
    wxWindow* previous = gained ? other : window;
    if (current == m_currentFocus && previous == m_previousFocus)
        return;
    m_currentFocus = current;
    m_previousFocus = previous;
    focusChanged(previous, current);
}

bool App::OnExceptionInMainLoop()
{
    try
    {
        throw;
    }
    catch (const std::bad_alloc&)
    {
        throw;
    }
    catch (const std::exception& error)
    {
        logUnhandledInLoop(std::string(error.what()) + " (" + typeid(error).name() + ")");
    }
    catch (...)
    {
        logUnhandledInLoop("of an unknown type");
    }
    return true;
}

int App::OnExit()
{
    aboutToExit();
    return wxApp::OnExit();
}

} // namespace ulvo::gui::wx
