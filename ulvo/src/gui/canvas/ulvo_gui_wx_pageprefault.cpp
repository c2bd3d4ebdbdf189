#include "ulvo_gui_wx_pageprefault.h"

#include <unistd.h>

namespace ulvo::gui::wx
{

void PagePrefault::start(unsigned char* data, std::size_t bytes)
{
    cancel();
    if (!data || bytes == 0)
        return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    m_thread = std::jthread(
        [data, bytes, page](const std::stop_token& stop)
        {
            // A write, not a read: reading a fresh page maps the shared zero page, and the first
            // drawing would fault again.
            for (std::size_t at = 0; at < bytes && !stop.stop_requested(); at += page)
                *static_cast<volatile unsigned char*>(data + at) = 0;
            *static_cast<volatile unsigned char*>(data + bytes - 1) = 0;
        });
}

void PagePrefault::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void PagePrefault::cancel()
{
    m_thread.request_stop();
    wait();
}

} // namespace ulvo::gui::wx
