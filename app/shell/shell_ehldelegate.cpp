#include "shell_ehldelegate.h"

#include "shell_mainframe.h"

#include "tqcore_ehldialog.h"

#include "handler_loggerhandler.h"

#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_showinfront.h"
#include "ulvo_stringarg.h"

HandlerEhlLink::HandlerEhlLink(AppMainFrame& frame) : m_frame(&frame) {}

bool HandlerEhlLink::downloadEngineHistoryLog(const ulvo::String& path, Done done)
{
    return run(std::move(done), [&path](ryn::LoggerHandler& handler, const auto& caller)
               { return handler.downloadEngineHistoryLog(path, caller); });
}

bool HandlerEhlLink::writeEngineHistoryLog(const ulvo::String& path, std::uint16_t passCode, Done done)
{
    return run(std::move(done), [&path, passCode](ryn::LoggerHandler& handler, const auto& caller)
               { return handler.writeEngineHistoryLog(path, passCode, caller); });
}

bool HandlerEhlLink::run(Done done, const Start& start)
{
    ryn::LoggerHandler* handler = m_frame ? m_frame->loggerHandler() : nullptr;
    if (!handler)
    {
        ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(L"No ECU connection is available."),
                                             wxOK | wxICON_ERROR);
        return false;
    }
    m_result = std::make_shared<ulvo::Signal<ryn::LoggerResult>>();
    m_result->connect([done = std::move(done)](const ryn::LoggerResult& result)
                      { done(result.code() == ryn::LoggerResult::Success); });
    return start(*handler, m_result);
}

RynEhlDelegate::RynEhlDelegate(AppMainFrame& frame)
    : shell_detail::EhlLinkHolder{HandlerEhlLink(frame)}, tqcore::EhlEcuDelegate(link)
{
}

wxWindow* openEngineHistoryLog(AppMainFrame& frame, bool download)
{
    const ulvo::RCPtr<RynEhlDelegate> delegate(new RynEhlDelegate(frame));
    wxWeakRef<tqcore::EngineHistoryLogDialog> dialog(new tqcore::EngineHistoryLogDialog(&frame, delegate));
    if (download)
    {
        delegate->downloadLog();
        // A download that could not start leaves nothing to show.
        if (delegate->downloadedFile().empty() && dialog)
            dialog->Destroy();
        return dialog.get();
    }
    if (!dialog->openFile())
    {
        dialog->Destroy();
        return nullptr;
    }
    ulvo::gui::wx::showInFront(dialog.get());
    return dialog.get();
}
