#pragma once
// The back and forward list of the folders a file browser showed, oldest first; recording a
// folder after going back drops the forward part. No size limit.
#include "ulvo_shellpath.h"

#include <vector>

class FileBrowserHistory
{
public:
    FileBrowserHistory();

    // The empty path is ignored, and so is the folder shown now.
    void push(const ulvo::ShellPath& path);
    bool canGoBack() const;
    // The empty path, and no change, at the first entry.
    ulvo::ShellPath goBack();
    bool canGoForward() const;
    // The empty path, and no change, at the last entry.
    ulvo::ShellPath goForward();

    // -1 while empty.
    int current() const { return m_current; }
    const std::vector<ulvo::ShellPath>& entries() const { return m_entries; }

private:
    int m_current = -1;
    std::vector<ulvo::ShellPath> m_entries;
};
