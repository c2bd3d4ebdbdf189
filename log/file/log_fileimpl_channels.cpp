/*
 * Merges a log's channels with those of its parent logs, the log's own coming first in lists and
 * lookups. Rebuilding the name list also marks the maths context, the cursor readers and the
 * cursor values as outdated, so that later passes work on the new set. The collecting walks go up
 * the parents and end at the first file without a loaded source.
 */
#include "log_file.h"
#include "log_fileimpl.h"

#include <set>

namespace ryn
{

void LogFileImpl::refreshChannelNames()
{
    // Fetched before the lock is taken, so the parent is not asked for its source while this file
    // is locked.
    const LogDataSourcePtr parentSource = m_parent ? m_parent->getDataSource() : LogDataSourcePtr();
    {
        Hold hold(*this);
        m_loaderChannelNames.clear();
        if (m_dataSource)
            m_dataSource->getChannelNames(m_loaderChannelNames);
        if (parentSource)
        {
            std::vector<ulvo::String> parentNames;
            parentSource->getChannelNames(parentNames);
            // Own names keep their places and new parent names follow: A, B with a parent's B, C
            // gives A, B, C.
            std::set<ulvo::String> present(m_loaderChannelNames.begin(), m_loaderChannelNames.end());
            for (const ulvo::String& name : parentNames)
                if (present.insert(name).second)
                    m_loaderChannelNames.push_back(name);
        }
        m_channelSetChanged.store(0);
        m_channelNamesChanged.store(1);
        ++m_mathInfoGeneration;
        m_readersInvalid = true;
        m_cursorOutOfDate = true;
    }
    // Both run after the lock is released: a loader thread holding it could not wait for a new
    // maths context and would get the old one.
    postNotify();
    shareMathContext();
}

void LogFileImpl::collectChannels(std::vector<LogChannelPtr>& channels)
{
    for (const LogFileImpl* file = this; file; file = file->m_parent ? &file->m_parent->impl() : nullptr)
    {
        const LogDataSourcePtr source = file->loadedSource();
        if (!source)
            return;
        source->getChannels(channels);
    }
}

void LogFileImpl::collectChannelInfos(std::vector<LogChannelInfoPtr>& infos)
{
    for (const LogFileImpl* file = this; file; file = file->m_parent ? &file->m_parent->impl() : nullptr)
    {
        const LogDataSourcePtr source = file->loadedSource();
        if (!source)
            return;
        source->getChannelInfos(infos);
    }
}

LogChannelPtr LogFileImpl::findChannel(const ulvo::String& name)
{
    Hold hold(*this);
    if (m_dataSource && m_loaded.load() == 1)
        if (LogChannelPtr channel = m_dataSource->findChannel(name))
            return channel;
    return m_parent ? m_parent->impl().findChannel(name) : LogChannelPtr();
}

void LogFileImpl::notifyLoaded()
{
    // Called by the loader before the file counts as loaded, so its own channels are taken from
    // the installed source.
    std::vector<LogChannelPtr> channels;
    if (const LogDataSourcePtr source = dataSource())
        source->getChannels(channels);
    if (m_parent)
        m_parent->impl().collectChannels(channels);
    for (const LogChannelPtr& channel : channels)
        channel->onLogLoaded();
}

} // namespace ryn
