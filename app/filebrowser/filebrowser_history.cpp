#include "filebrowser_history.h"

#include <cstddef>

FileBrowserHistory::FileBrowserHistory() = default;

void FileBrowserHistory::push(const ulvo::ShellPath& path)
{
    if (!path.isValid())
        return;
    if (m_current < 0)
    {
        m_entries.assign(1, path);
        m_current = 0;
        return;
    }
    if (m_entries[static_cast<std::size_t>(m_current)] == path)
        return;
    m_entries.resize(static_cast<std::size_t>(m_current) + 2);
    m_entries.back() = path;
    ++m_current;
}

bool FileBrowserHistory::canGoBack() const
{
    return m_current > 0;
}

ulvo::ShellPath FileBrowserHistory::goBack()
{
    if (m_current < 1)
        return {};
    return m_entries[static_cast<std::size_t>(--m_current)];
}

bool FileBrowserHistory::canGoForward() const
{
    return m_current >= 0 && m_current < static_cast<int>(m_entries.size()) - 1;
}

ulvo::ShellPath FileBrowserHistory::goForward()
{
    if (!canGoForward())
        return {};
    return m_entries[static_cast<std::size_t>(++m_current)];
}
