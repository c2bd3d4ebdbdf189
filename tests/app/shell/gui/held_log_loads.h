#pragma once
// Holds the load of every log the frame's projects take in from here on, as a long log's load
// takes its time, until released or destroyed: what the load brings (the log, its distances,
// laps, limits and maths) then comes in after whatever the test did meanwhile.
#include "shell_mainframe.h"

#include "project_appproject.h"

#include "log_file.h"
#include "log_fileimpl.h"
#include "log_logfilemodel.h"
#include "log_sourcefactory.h"

#include "ulvo_guarded.h"

#include <condition_variable>
#include <memory>
#include <mutex>

class HeldLogLoads : public ulvo::GuardedObject
{
public:
    explicit HeldLogLoads(AppMainFrame& frame)
    {
        frame.projectChanged.connect(this, [this](AppProject* project) { watch(project); });
        watch(frame.project());
    }
    ~HeldLogLoads() override { release(); }
    HeldLogLoads(const HeldLogLoads&) = delete;
    HeldLogLoads& operator=(const HeldLogLoads&) = delete;

    void release()
    {
        {
            const std::lock_guard<std::mutex> lock(m_gate->mutex);
            m_gate->open = true;
        }
        m_gate->opened.notify_all();
    }

private:
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };

    // A log is listed before its loader starts, so it is held from its first step.
    void watch(AppProject* project)
    {
        if (project == nullptr)
            return;
        ryn::LogFileModel& model = project->logFileModel();
        model.rowsInsertedSignal().connect(this,
                                           [this, &model](const ulvo::ModelIndex&, int first, int last)
                                           {
                                               for (int row = first; row <= last; ++row)
                                                   hold(*model.getLogFiles()[std::size_t(row)]);
                                           });
    }

    void hold(ryn::LogFile& file)
    {
        file.impl().setSourceFactory(
            [gate = m_gate](const ulvo::String& path, ryn::LogDataSourceHost* host, ulvo::String& error)
            {
                std::unique_lock<std::mutex> lock(gate->mutex);
                gate->opened.wait(lock, [&] { return gate->open; });
                lock.unlock();
                return ryn::createLogDataSource(path, host, error);
            });
    }

    const std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};
