#include "shell_instancewindow.h"

#include "shell_programlog.h"

#include "os/instance_socket.h"

#include <wx/app.h>

namespace ryn
{

InstanceWindow::InstanceWindow(const ulvo::String& folder, Handlers handlers)
    : m_handlers(std::move(handlers)), m_alive(std::make_shared<bool>(true))
{
    std::weak_ptr<bool> alive = m_alive;
    m_server = std::make_unique<platform::InstanceSocketServer>(
        ulvo::toUtf8(folder),
        [this, alive](const platform::InstanceMessage& message, std::function<void()> done)
        {
            if (wxTheApp == nullptr)
            {
                done();
                return;
            }
            wxTheApp->CallAfter(
                [this, alive, message, done]
                {
                    if (alive.lock())
                        handle(message);
                    done();
                });
        });
    std::string error;
    if (!m_server->start(error) && !error.empty())
        logError("IPC window: " + error);
}

InstanceWindow::~InstanceWindow()
{
    m_alive.reset();
    m_server->stop();
}

bool InstanceWindow::serving() const
{
    return m_server->serving();
}

void InstanceWindow::handle(const platform::InstanceMessage& message)
{
    if (message.id == platform::kIpcOpenLogFile)
    {
        if (m_handlers.openLogFile)
            m_handlers.openLogFile(ulvo::fromUtf8(message.path.c_str()));
        if (m_handlers.raise)
            m_handlers.raise();
    }
    else if (message.id == platform::kIpcRaiseFrame && m_handlers.raise)
        m_handlers.raise();
}

} // namespace ryn
