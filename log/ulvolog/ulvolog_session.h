#pragma once
// An open ulvo log document: its storage session, the runs built from it, and its notes.
#include "ulvolog_run.h"

#include "ulvo_brindlesession.h"
#include "ulvo_string.h"

#include <memory>
#include <vector>

namespace ryn
{

class UlvoLogSession : public Brindle5::Session
{
public:
    UlvoLogSession();
    ~UlvoLogSession() override;

    // False with the reason in errorText(); runs built before a failing run stay.
    bool open(const ulvo::String& path);
    void close() override;
    bool save(const ulvo::String& path);
    // Whether every run uses the logger equipment of the run before it.
    bool runsShareLogger() const;

    BL5_Item notesItem() const;
    BL5_Item notesItemOrCreate();
    void setNotesValue(const ulvo::String& keyPath, const ulvo::String& text);

    const std::vector<std::unique_ptr<UlvoLogRun>>& runs() const { return m_runs; }
    const ulvo::String& errorText() const { return m_errorText; }
    const ulvo::String& path() const { return m_path; }
    bool isProtected() const { return m_protected; }

private:
    using Brindle5::Session::open;
    using Brindle5::Session::save;

    bool fail(const ulvo::String& text);
    bool buildRuns(BL5_Item root);

    std::vector<std::unique_ptr<UlvoLogRun>> m_runs;
    ulvo::String m_errorText;
    ulvo::String m_path;
    bool m_protected = false;
};

} // namespace ryn
