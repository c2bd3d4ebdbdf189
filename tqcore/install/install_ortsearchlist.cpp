#include "install_ortsearchlist.h"

#include "install_installedecutext.h"
#include "ulvo_datetime.h"
#include "ulvo_fs_query.h"
#include "ulvo_fs_shell.h"
#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_stringarg.h"
#include "ulvocom_definitionfiles.h"

namespace tqcore
{

OrtSearchResult OrtSearchResult::fromPath(const ulvo::String& path)
{
    OrtSearchResult row;
    row.filename = row.original_path = path;
    row.check_updates = true;
    try
    {
        row.identity = ulvocom::EcuInstall::readIdentity(path);
        row.modifiedTime = ulvo::fs::modifiedTime(path);
        row.dateText = ulvo::fileTimeText(row.modifiedTime);
        row.fileSha1 = ulvocom::EcuInstall::fileSha1(row);
    }
    catch (const std::exception&)
    {
    }
    return row;
}

OrtSearchResultTraits::OrtSearchResultTraits()
{
    const auto info = [](const OrtSearchResult& row) { return InstalledEcuInfoText(row); };
    const auto add = [&](const wchar_t* title, ulvo::String (*text)(const OrtSearchResult&))
    {
        Column& column = addColumn(title);
        column.tag = static_cast<int>(columnCount()) - 1;
        column.textFunction = text;
        column.toolTipFunction = info;
        return &column;
    };
    add(L"Name", &columnName);
    add(L"Date modified", &columnDate)
        ->bindValue(ulvo::RoleSortValue, [](const OrtSearchResult& row)
                    { return ulvo::Variant(static_cast<std::int64_t>(row.modifiedTime)); });
    add(L"Path", &columnPath);
}

ulvo::String OrtSearchResultTraits::columnName(const OrtSearchResult& row)
{
    return row.identity.toString();
}

ulvo::String OrtSearchResultTraits::columnDate(const OrtSearchResult& row)
{
    return row.dateText;
}

ulvo::String OrtSearchResultTraits::columnPath(const OrtSearchResult& row)
{
    return row.original_path;
}

OrtSearchList::OrtSearchList(wxWindow* parent) : ModelGridAuto(parent, wxVSCROLL | wxHSCROLL | wxBORDER_THEME)
{
    m_proxy.setSourceModel(&m_results);
    setModel(&m_proxy);
    m_proxy.setSortMode(ulvo::ModelSortMode::Ascending);
    m_proxy.setSort(1, ulvo::ModelSortMode::Ascending);
    m_proxy.setSortMode(ulvo::ModelSortMode::Descending);
    ulvo::gui::wx::AttachHeaderView(*this);
    setSelectionUnit(1);
    selectionChanged.connect(this,
                             [this](ulvo::ModelSelection&) { rowsSelected(!rootSelection().isEmpty()); });
    contextMenuRequested.connect(this, [this](ulvo::ModelIndex index) { showRowMenu(index); });
}

ulvo::String OrtSearchList::currentPath()
{
    const int row = rootSelection().current().row();
    return row >= 0 && row < m_results.count() ? m_results.element(row).original_path : ulvo::String();
}

std::unique_ptr<ulvo::gui::wx::MenuPopup> OrtSearchList::rowMenu(const ulvo::ModelIndex& index) const
{
    const int row = index.row();
    if (row < 0 || row >= m_results.count())
        return nullptr;
    auto menu = std::make_unique<ulvo::gui::wx::MenuPopup>();
    const ulvo::String path = m_results.element(row).original_path;
    menu->Append(ulvo::translate(L"Open Containing Folder"), [path] { ulvo::fs::showInExplorer(path); });
    return menu;
}

void OrtSearchList::showRowMenu(const ulvo::ModelIndex& index)
{
    if (const auto menu = rowMenu(index))
        PopupMenu(menu.get());
}

} // namespace tqcore
