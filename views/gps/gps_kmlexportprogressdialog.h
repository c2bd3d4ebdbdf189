#pragma once
// "Exporting KML": one export run on its own worker over a copy of the options, the gauge
// following the run's background task, Abort asking before it stops the writer, and the result
// reported when the writer is done. Lives until the result was seen.
#include "track_logkmlexport.h"

#include "log_taskprogress.h"

#include "ulvo_gui_wx_progressdialog.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <thread>

class KmlExportProgressDialog : public ulvo::gui::wx::ProgressDialog
{
public:
    // The writer the run calls; tests stand in their own.
    using Writer = std::function<ryn::ExportError(ryn::KmlExportOptions&)>;
    static Writer& writer();
    // Opens the written file; answers 0 or the error number.
    using Opener = std::function<std::uint32_t(const ulvo::String& path)>;
    static Opener& opener();

    // Starts the run on a copy of `options`, which the caller may change or drop at once.
    KmlExportProgressDialog(wxWindow* parent, const ryn::KmlExportOptions& options);
    // Waits for a writer still running, after asking it to stop.
    ~KmlExportProgressDialog() override;

    void abort() override;
    void reject() override;
    bool running() const { return m_result.valid(); }
    const ryn::TaskProgress& stage() const { return m_stage; }

    void onTimer();
    void onExportFinished();
    bool confirmCancel();

private:
    void disconnectTimer();

    ryn::KmlExportOptions m_options;
    ryn::TaskProgress m_stage;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    std::future<ryn::ExportError> m_result;
    std::thread m_worker;
    bool m_timerConnected = false;
};
