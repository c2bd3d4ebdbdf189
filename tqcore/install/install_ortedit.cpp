#include "install_installecusearch.h"

#include "ulvo_fs_path.h"

#include <gio/gio.h>
#include <mutex>

namespace tqcore
{

namespace
{

constexpr const char* kOrtMimeType = "application/x-ulvo-ort";

struct AppInfoDeleter
{
    void operator()(GAppInfo* info) const { g_object_unref(info); }
};
using AppInfoPtr = std::unique_ptr<GAppInfo, AppInfoDeleter>;

AppInfoPtr defaultOrtApplication()
{
    return AppInfoPtr(g_app_info_get_default_for_type(kOrtMimeType, FALSE));
}

} // namespace

ulvo::String OrtEditCommand()
{
    static std::once_flag once;
    static ulvo::String command;
    std::call_once(once,
                   []
                   {
                       const AppInfoPtr application = defaultOrtApplication();
                       if (application && g_app_info_get_commandline(application.get()))
                           command = ulvo::fromUtf8(g_app_info_get_commandline(application.get()));
                   });
    return command;
}

bool CanEditOrtFile()
{
    return !OrtEditCommand().empty();
}

void EditOrtFile(const ulvo::String& path)
{
    if (!CanEditOrtFile())
        return;
    const AppInfoPtr application = defaultOrtApplication();
    if (!application)
        return;
    // The file goes as one argument; no shell ever sees its name.
    GFile* file = g_file_new_for_path(ulvo::fs::native(path).c_str());
    GList* files = g_list_append(nullptr, file);
    g_app_info_launch(application.get(), files, nullptr, nullptr);
    g_list_free(files);
    g_object_unref(file);
}

} // namespace tqcore
