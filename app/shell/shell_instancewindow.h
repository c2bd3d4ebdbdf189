#pragma once
// The inter-process window: other programs of the same user make the running program open a log
// file or come to the front. Messages are served on the GUI thread, also while a modal dialog
// runs, and answered once handled.
#include "ulvo_string.h"

#include <functional>
#include <memory>

namespace platform
{
class InstanceSocketServer;
struct InstanceMessage;
} // namespace platform

namespace ryn
{

class InstanceWindow
{
public:
    struct Handlers
    {
        std::function<void(const ulvo::String& path)> openLogFile;
        std::function<void()> raise;
    };

    // Serves in `folder` unless another instance does already.
    InstanceWindow(const ulvo::String& folder, Handlers handlers);
    ~InstanceWindow();
    InstanceWindow(const InstanceWindow&) = delete;
    InstanceWindow& operator=(const InstanceWindow&) = delete;

    bool serving() const;

private:
    void handle(const platform::InstanceMessage& message);

    Handlers m_handlers;
    std::unique_ptr<platform::InstanceSocketServer> m_server;
    // Cleared first on destruction: messages still queued for the GUI thread are dropped.
    std::shared_ptr<bool> m_alive;
};

} // namespace ryn
