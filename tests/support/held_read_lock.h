#pragma once
// Holds a data source's read lock on a thread of its own, as a long reader of the file does, until
// released or destroyed.
#include "log_datasource.h"

#include <future>
#include <thread>

class HeldReadLock
{
public:
    explicit HeldReadLock(const ryn::LogDataSource& source)
        : m_reader(
              [this, &source]
              {
                  const ryn::SourceReadLock hold(source);
                  m_holding.set_value();
                  m_letGo.get_future().wait();
              })
    {
        m_holding.get_future().wait();
    }
    ~HeldReadLock() { release(); }
    HeldReadLock(const HeldReadLock&) = delete;
    HeldReadLock& operator=(const HeldReadLock&) = delete;

    void release()
    {
        if (!m_reader.joinable())
            return;
        m_letGo.set_value();
        m_reader.join();
    }

private:
    std::promise<void> m_holding;
    std::promise<void> m_letGo;
    std::thread m_reader;
};
