/*
 * Runs one KML export on a worker thread and shows its progress, cancelling and outcome in a
 * dialog. The constructor starts the worker on the dialog's own copy of the options, while a timer
 * on the GUI thread carries the task's progress to the gauge. Worker and dialog share a cancel
 * flag, a future holding the result and a posted message that calls onExportFinished(). There
 * complete() has to come before the closing calls, since abort() and reject() ask for confirmation
 * until completed() is true.
 */
#include "gps_kmlexportprogressdialog.h"

#include "ulvo_animtimer.h"
#include "ulvo_exception.h"
#include "ulvo_fs_shell.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_stringarg.h"
#include "ulvo_thread.h"

#include "os/win32_error.h"

#include <wx/utils.h>

namespace
{

using ulvo::gui::wx::msgbox::AppMessageBox;

std::uint32_t openWithDesktop(const ulvo::String& path)
{
    // The error number is read right after the failed open. A failure that left 0 behind becomes
    // 1, because callers take 0 for success; 2 stays 2.
    return ulvo::fs::shellOpen(path) ? 0 : std::max<std::uint32_t>(platform::lastError(), 1);
}

void warnKml(const ulvo::String& text)
{
    AppMessageBox(text, wxOK | wxICON_WARNING);
}

} // namespace

KmlExportProgressDialog::Writer& KmlExportProgressDialog::writer()
{
    static Writer write = &ryn::DoTheKmlExport;
    return write;
}

KmlExportProgressDialog::Opener& KmlExportProgressDialog::opener()
{
    static Opener open = &openWithDesktop;
    return open;
}

KmlExportProgressDialog::KmlExportProgressDialog(wxWindow* parent, const ryn::KmlExportOptions& options)
    : ProgressDialog(parent, ulvo::translate("Exporting KML")), m_options(options), m_stage(L"Exporting KML"),
      m_cancelled(std::make_shared<std::atomic<bool>>(false))
{
    setProgress(-1.0);
    m_options.progress = &m_stage;
    // The lambda holds its own reference to the flag, which is atomic because the GUI thread sets
    // it while the worker can read it.
    m_options.isCancelled = [flag = m_cancelled] { return flag->load(); };
    std::promise<ryn::ExportError> promise;
    m_result = promise.get_future();
    const ulvo::GuardedPtr<KmlExportProgressDialog> self(this);
    // Made here, on the GUI thread, where the guarded pointer belongs.
    ulvo::MessageDelegate* finished = new ulvo::MessageDelegate0(
        [self]
        {
            if (self)
                self->onExportFinished();
        });
    // Copied before the thread starts, so replacing writer() later does not affect this run.
    const Writer write = writer();
    m_worker = std::thread(
        [this, finished, write, promise = std::move(promise)]() mutable
        {
            ulvo::setCurrentThreadName(L"KmlExport");
            ryn::ExportError error;
            try
            {
                error = write(m_options);
            }
            catch (const std::exception& exception)
            {
                // Whatever the writer throws still ends the run, as its failure.
                error = ulvo::String::FromUTF8(exception.what());
            }
            // The result is stored before the message is posted, so get() in onExportFinished()
            // finds it ready.
            promise.set_value(error);
            ulvo::MessageDelegateServer::instance().post(finished);
        });
    ulvo::gui::wx::AnimTimer::instance().tick.connect(this, [this] { onTimer(); });
    m_timerConnected = true;
}

KmlExportProgressDialog::~KmlExportProgressDialog()
{
    disconnectTimer();
    // The flag is set before the join; otherwise closing would wait for the whole export.
    m_cancelled->store(true);
    if (m_worker.joinable())
        m_worker.join();
}

void KmlExportProgressDialog::disconnectTimer()
{
    if (!m_timerConnected)
        return;
    ulvo::gui::wx::AnimTimer::instance().tick.disconnectReceiver(this);
    m_timerConnected = false;
}

void KmlExportProgressDialog::onTimer()
{
    if (completed())
    {
        disconnectTimer();
        return;
    }
    // No task, or a negative reading, is passed on as -1.0; 250 per mille becomes 0.25.
    const std::int32_t perMille = m_stage.task() ? m_stage.task()->progress() : -1;
    setProgress(perMille < 0 ? -1.0 : perMille / 1000.0);
}

void KmlExportProgressDialog::abort()
{
    if (completed())
        reject();
    else
        confirmCancel();
}

void KmlExportProgressDialog::reject()
{
    if (completed())
        ProgressDialog::reject();
    else
        confirmCancel();
}

bool KmlExportProgressDialog::confirmCancel()
{
    if (AppMessageBox(ulvo::translate("Are you sure you want to cancel?"), wxYES_NO | wxICON_QUESTION,
                      this) != wxID_YES)
        return false;
    // This only asks the writer to stop; the dialog stays open until onExportFinished() closes it.
    m_cancelled->exchange(true);
    setMessage(ulvo::translate("Cancelling..."));
    return true;
}

void KmlExportProgressDialog::onExportFinished()
{
    wxBusyCursor busy;
    // get() also empties the future, so running() is false from here on.
    const ryn::ExportError error = m_result.get();
    if (m_worker.joinable())
        m_worker.join();
    if (m_stage.task())
        ryn::TaskProgressHandler::instance().setProgress(m_stage.task(), 1.0);
    complete();
    disconnectTimer();
    const ulvo::GuardedPtr<KmlExportProgressDialog> self(this);
    if (!error.empty())
    {
        warnKml(error);
        if (self)
            reject();
        return;
    }
    if (AppMessageBox(ulvo::translate("Export KML: Succesfully exported. Open file?"),
                      wxYES_NO | wxICON_QUESTION, this) == wxID_YES)
    {
        if (const std::uint32_t code = opener() ? opener()(m_options.outputPath) : 0; code != 0)
            warnKml(ulvo::String(L"Export KML: Could not open file. ") +
                    ulvo::WinApiException(code).message());
    }
    if (self)
        accept();
}
