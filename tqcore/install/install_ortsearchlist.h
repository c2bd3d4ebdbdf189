#pragma once
// The files a definition search found, newest first: name, date and path, with a menu that shows
// a file in its folder.
#include "ulvo_elementmodel.h"
#include "ulvo_fieldtraits.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_signal.h"
#include "ulvocom_installedecu.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ulvo::gui::wx
{
class MenuPopup;
}

namespace tqcore
{

struct OrtSearchResult : ulvocom::InstalledEcu
{
    // Reading failures leave the fields unread so far empty: a found file is always listed.
    static OrtSearchResult fromPath(const ulvo::String& path);

    ulvo::String dateText;
    // FILETIME ticks; 0 when unknown.
    std::uint64_t modifiedTime = 0;
    // Equal digests mark copies of one definition.
    std::string fileSha1;
};

class OrtSearchResultTraits : public ulvo::ModelTraits<OrtSearchResult>
{
public:
    OrtSearchResultTraits();

    static ulvo::String columnName(const OrtSearchResult& row);
    static ulvo::String columnDate(const OrtSearchResult& row);
    static ulvo::String columnPath(const OrtSearchResult& row);
};

using OrtSearchResultsModel = ulvo::DequeModel<OrtSearchResult, OrtSearchResultTraits>;

class OrtSearchList : public ulvo::gui::wx::ModelGridAuto
{
public:
    explicit OrtSearchList(wxWindow* parent);

    OrtSearchResultsModel& results() { return m_results; }
    const OrtSearchResultsModel& results() const { return m_results; }
    // The path of the current row; empty without one.
    ulvo::String currentPath();
    // For a source row: "Open Containing Folder"; null for a row outside the results.
    std::unique_ptr<ulvo::gui::wx::MenuPopup> rowMenu(const ulvo::ModelIndex& index) const;

    // After every selection change: whether a row is selected.
    ulvo::Signal<bool> rowsSelected;

private:
    void showRowMenu(const ulvo::ModelIndex& index);

    OrtSearchResultsModel m_results;
    ulvo::ModelProxySort m_proxy;
};

} // namespace tqcore
