#pragma once
// The read-only drop-down with which a dialog chooses one of a project's open log files, listed
// by file name and kept in step with the project's loads, closes and renames.
#include "log_file.h"

#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_modelcombobox.h"

class AppProject;

class LogSourcePickerTraits : public ulvo::ModelTraits<ulvo::RCPtr<ryn::LogFile>>
{
public:
    LogSourcePickerTraits();
    ulvo::String getDisplayText(const ulvo::RCPtr<ryn::LogFile>& log, int) const override;
};

class LogSourcePicker : public ulvo::gui::wx::ModelComboBox
{
public:
    using Rows = ulvo::DequeModel<ulvo::RCPtr<ryn::LogFile>, LogSourcePickerTraits>;

    explicit LogSourcePicker(wxWindow* parent);
    ~LogSourcePicker() override;

    void setSource(AppProject* project);
    AppProject* source() const { return m_source.get(); }
    void rebuild();
    void refill() { rebuild(); }

    ryn::LogFile* currentLog() const;
    ryn::LogFile* currentFile() const { return currentLog(); }
    ulvo::String currentPath() const;
    // Null clears the selection; a log without a row changes nothing.
    void selectLog(ryn::LogFile* log);
    void selectFile(ryn::LogFile* log) { selectLog(log); }
    // By full path or bare file name, ignoring case; the first match wins.
    bool selectByName(const ulvo::String& name);

    const Rows& rows() const { return m_logs; }

private:
    void disconnectSource();

    Rows m_logs;
    ulvo::GuardedPtr<AppProject> m_source;
};
