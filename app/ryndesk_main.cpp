// The program's entry: hands the files to a running instance when asked to ("--reuse"), else
// starts the application on the X11 back end with the toolkit's assertions and OpenGL probe off.
#include "shell_app.h"
#include "shell_commandline.h"
#include "shell_toolkitenv.h"

#include "os/instance_socket.h"

#include "ulvo_shutdowncheck.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

ulvo::String currentFolder()
{
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? ulvo::fromUtf8(buffer) : ulvo::String(L"/");
}

// True when a running instance took the files.
bool handToRunningInstance(const ryn::CommandLine& commandLine)
{
    std::vector<platform::InstanceMessage> messages;
    for (const ulvo::String& file : commandLine.files)
        messages.push_back({platform::kIpcOpenLogFile, ulvo::toUtf8(file)});
    messages.push_back({platform::kIpcRaiseFrame, {}});
    std::string error;
    return platform::sendToRunningInstance(ulvo::toUtf8(ulvo::ShutdownChecker::defaultLockFolder()), messages,
                                           error);
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("GDK_BACKEND", "x11", 1);
    std::vector<ulvo::String> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(ulvo::fromUtf8(argv[i]));
    const ryn::CommandLine commandLine = ryn::parseCommandLine(arguments, currentFolder());
    if (commandLine.reuse && handToRunningInstance(commandLine))
        return 0;

    ryn::skipToolkitGlProbe();
    wxDisableAsserts();
    wxLog::SetLogLevel(wxLOG_Info);
    // Until the application installs its own log, and after it: a toolkit that cannot start (no
    // display) says why on the terminal instead of failing to open a message box.
    wxLog::SetActiveTarget(new wxLogStderr);
    wxApp::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "your program");
    // Made here rather than by a static initialiser; the toolkit's entry takes it over.
    wxApp::SetInstance(new ryn::App(arguments));
    return wxEntry(argc, argv);
}
