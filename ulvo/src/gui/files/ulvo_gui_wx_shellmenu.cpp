#include "ulvo_gui_wx_shellmenu.h"
#include "ulvo_gui_wx_mnemonics.h"

#include "ulvo_datetime.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_fs_shell.h"
#include "ulvo_gui_wx_filetypebitmap.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_stringarg.h"

#include <wx/artprov.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dialog.h>
#include <wx/mimetype.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <gio/gio.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include <sys/stat.h>

namespace ulvo::gui::wx
{
namespace
{

namespace stdfs = std::filesystem;

const wxDataFormat& gnomeCopiedFiles()
{
    static const wxDataFormat format(wxString("x-special/gnome-copied-files"));
    return format;
}

ShellLauncher& launcher()
{
    static ShellLauncher current;
    return current;
}

String normalised(const String& path)
{
    std::string text = stdfs::path(toUtf8(fs::absolutePath(path))).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return fromUtf8(text.c_str());
}

bool present(const String& path)
{
    struct stat st;
    return ::lstat(toUtf8(path).c_str(), &st) == 0;
}

std::vector<String> filePaths(const std::vector<ShellPath>& items)
{
    std::vector<String> out;
    for (const ShellPath& item : items)
        if (!item.displayPath().empty())
            out.push_back(item.displayPath());
    return out;
}

bool openItem(wxWindow* window, const String& path)
{
    const int result = openWithShell(path);
    if (result == kOpenRefused)
        msgbox::AppWarningBox(
            String(
                translate(L"\"%0\" is a program, a script or a desktop entry. It is not opened from here."))
                .arg(fs::fileName(path)),
            wxOK, window);
    return result == 0;
}

String dateText(std::uint64_t fileTime)
{
    return fileTime == 0 ? String() : fileTimeText(fileTime);
}

class ShellPropertiesDialog : public wxDialog
{
public:
    ShellPropertiesDialog(wxWindow* parent, const ShellPath& item)
        : wxDialog(parent, wxID_ANY, String(translate(L"%0 Properties")).arg(item.normalName()))
    {
        auto* grid = new wxFlexGridSizer(2, wxSize(12, 6));
        const auto add = [&](const wchar_t* label, const String& value)
        {
            grid->Add(new wxStaticText(this, wxID_ANY, translate(label)));
            grid->Add(new wxStaticText(this, wxID_ANY, escapeMnemonics(value)));
        };
        fs::FileInfo info;
        const bool known = fs::getFileInfo(item.displayPath(), info);
        add(L"Name:", item.normalName());
        add(L"Location:", item.parent().displayPath());
        add(L"Type:", typeName(item));
        if (known && !item.isFolder())
            add(L"Size:", fs::sizeText(info.size));
        add(L"Modified:", known ? dateText(info.lastWriteTime) : String());
        add(L"Created:", known ? dateText(info.creationTime) : String());
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(grid, 1, wxALL | wxEXPAND, 12);
        column->Add(CreateStdDialogButtonSizer(wxOK), 0, wxALL | wxEXPAND, 8);
        SetSizerAndFit(column);
    }
};

} // namespace

void setShellLauncher(ShellLauncher launcher_)
{
    launcher() = std::move(launcher_);
}

bool isRunnableFile(const String& path)
{
    struct stat st;
    const std::string native = toUtf8(path);
    if (::stat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    if ((st.st_mode & 0111) != 0 || fs::hasExtension(path, L"desktop"))
        return true;
    char head[4] = {};
    if (FILE* file = std::fopen(native.c_str(), "rb"))
    {
        const size_t got = std::fread(head, 1, sizeof(head), file);
        std::fclose(file);
        if (got >= 2 && head[0] == '#' && head[1] == '!')
            return true;
        if (got == 4 && head[0] == '\x7f' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F')
            return true;
    }
    return false;
}

int openWithShell(const String& file)
{
    if (!present(file))
        return kOpenMissing;
    if (isRunnableFile(file))
        return kOpenRefused;
    const bool opened = launcher() ? launcher()(file) : fs::shellOpen(file);
    return opened ? 0 : kOpenFailed;
}

String freeNameInFolder(const String& folder, const String& name, bool isFolder)
{
    if (!present(fs::join(folder, name)))
        return name;
    // A leading dot starts the name, not an extension.
    const size_t dot = isFolder ? String::npos : name.rfind(L'.');
    const bool hasExtension = dot != String::npos && dot > 0;
    const String stem = hasExtension ? String(name.Left(dot)) : name;
    const String extension = hasExtension ? String(name.Mid(dot)) : String();
    for (int number = 2;; ++number)
    {
        const String candidate = String("%0 (%1)%2").arg(stem).arg(number).arg(extension);
        if (!present(fs::join(folder, candidate)))
            return candidate;
    }
}

bool isInsideItem(const String& folder, const String& item)
{
    const String f = normalised(folder);
    const String i = normalised(item);
    if (f == i || (i == L"/" ? true : f.StartsWith(i + L"/")))
        return true;
    // Links may lead into the item another way.
    return fs::isInside(i, f);
}

bool copyIntoFolder(const std::vector<String>& sources, const String& folder, bool move)
{
    if (folder.empty() || !fs::isDirectory(folder))
        return false;
    for (const String& source : sources)
        if (!present(source) || isInsideItem(folder, source))
            return false;
    bool done = true;
    for (const String& source : sources)
    {
        if (move && normalised(fs::parentPath(normalised(source))) == normalised(folder))
            continue;
        const String name =
            freeNameInFolder(folder, fs::fileName(normalised(source)), fs::isDirectory(source));
        done = fs::shellFileOperation(move ? fs::ShellOperation::Move : fs::ShellOperation::Copy, {source},
                                      {fs::join(folder, name)}) &&
               done;
    }
    return done;
}

bool setClipboardFiles(const std::vector<String>& paths, bool cut)
{
    if (paths.empty() || !wxTheClipboard->Open())
        return false;
    auto* files = new wxFileDataObject;
    std::string special = cut ? "cut" : "copy";
    for (const String& path : paths)
    {
        const String absolute = normalised(path);
        files->AddFile(absolute);
        special.append("\n").append(toUtf8(fs::fileUrl(absolute)));
    }
    auto* gnome = new wxCustomDataObject(gnomeCopiedFiles());
    gnome->SetData(special.size(), special.data());
    auto* both = new wxDataObjectComposite;
    both->Add(gnome, true);
    both->Add(files);
    const bool set = wxTheClipboard->SetData(both);
    wxTheClipboard->Close();
    return set;
}

bool clipboardFiles(std::vector<String>& paths, bool& cut)
{
    paths.clear();
    cut = false;
    if (!wxTheClipboard->Open())
        return false;
    if (wxTheClipboard->IsSupported(gnomeCopiedFiles()))
    {
        wxCustomDataObject gnome(gnomeCopiedFiles());
        if (wxTheClipboard->GetData(gnome))
        {
            std::istringstream lines(std::string(static_cast<const char*>(gnome.GetData()), gnome.GetSize()));
            std::string line;
            std::getline(lines, line);
            cut = line == "cut";
            while (std::getline(lines, line))
            {
                const String local = fs::pathFromFileUrl(fromUtf8(line.c_str()));
                if (!local.empty())
                    paths.push_back(local);
            }
        }
    }
    if (paths.empty() && wxTheClipboard->IsSupported(wxDF_FILENAME))
    {
        wxFileDataObject files;
        cut = false;
        if (wxTheClipboard->GetData(files))
            for (const wxString& file : files.GetFilenames())
                paths.push_back(file);
    }
    wxTheClipboard->Close();
    return !paths.empty();
}

bool moveToTrash(const String& path)
{
    GFile* file = g_file_new_for_path(toUtf8(path).c_str());
    GError* error = nullptr;
    const bool trashed = g_file_trash(file, nullptr, &error);
    if (error)
        g_error_free(error);
    g_object_unref(file);
    return trashed;
}

String createNewFolder(const String& folder)
{
    if (!fs::isDirectory(folder))
        return {};
    const String path = fs::join(folder, freeNameInFolder(folder, translate(L"New Folder"), true));
    std::error_code error;
    return stdfs::create_directory(toUtf8(path), error) ? path : String();
}

String typeName(const ShellPath& path)
{
    if (!path.isValid())
        return {};
    if (path.isFolder())
        return translate(L"Folder");
    const String extension = fs::extensionWithoutDot(path.displayPath());
    if (extension.empty())
        return translate(L"File");
    std::unique_ptr<wxFileType> type(wxTheMimeTypesManager->GetFileTypeFromExtension(extension));
    wxString description;
    if (type && type->GetDescription(&description) && !description.empty())
        return description;
    return String(translate(L"%0 File")).arg(extension.Upper());
}

Icon fileTypeIcon(const String& extension)
{
    const wxBitmap bitmap = fileTypeBitmap(extension, kFileTypeSmallIcon);
    return bitmap.IsOk() ? Icon(bitmap) : Icon();
}

Icon shellIcon(const ShellPath& path, bool open)
{
    if (!path.isValid())
        return {};
    const wxSize size(16, 16);
    if (path.isDesktop())
        return Icon(wxArtProvider::GetBitmap(wxART_HARDDISK, wxART_OTHER, size));
    if (path.isFolder())
        return Icon(wxArtProvider::GetBitmap(open ? wxART_FOLDER_OPEN : wxART_FOLDER, wxART_OTHER, size));
    return fileTypeIcon(fs::extensionWithoutDot(path.displayPath()));
}

ShellItemMenu::ShellItemMenu(wxWindow* window, const std::vector<ShellPath>& items, IRename* rename,
                             int renameArgument)
    : m_window(window)
{
    const std::vector<String> paths = filePaths(items);
    if (paths.empty())
        return;
    const bool single = paths.size() == 1;
    if (single)
    {
        const String path = paths.front();
        Append(translate(L"&Open"), [this, path] { run([&] { return openItem(m_window, path); }); });
        Append(translate(L"Open Containing &Folder"),
               [this, path] { run([&] { return fs::showInExplorer(path); }); });
        AppendSeparator();
    }
    Append(translate(L"Cu&t"), [this, paths] { run([&] { return setClipboardFiles(paths, true); }); });
    Append(translate(L"&Copy"), [this, paths] { run([&] { return setClipboardFiles(paths, false); }); });
    AppendSeparator();
    if (single && rename)
        Append(translate(L"Rena&me"),
               [this, rename, renameArgument]
               {
                   rename->startRename(renameArgument);
                   m_ran = true;
               });
    Append(translate(L"Move to T&rash"),
           [this, paths]
           {
               run(
                   [&]
                   {
                       bool all = true;
                       for (const String& path : paths)
                           all = moveToTrash(path) && all;
                       return all;
                   });
           });
    if (single)
    {
        AppendSeparator();
        const ShellPath item = items.size() == 1 ? items.front() : ShellPath::fromPath(paths.front());
        Append(translate(L"P&roperties"),
               [this, item]
               {
                   showShellProperties(m_window, item);
                   m_ran = true;
               });
    }
}

void ShellItemMenu::run(const std::function<bool()>& command)
{
    m_ran = command() || m_ran;
}

ShellBackgroundMenu::ShellBackgroundMenu(wxWindow* window, const ShellPath& folder)
{
    const String path = folder.displayPath();
    std::vector<String> files;
    bool cut = false;
    const bool canPaste = !path.empty() && clipboardFiles(files, cut);
    MenuItem* paste = Append(translate(L"&Paste"),
                             [this, path, files, cut]
                             {
                                 m_ran = copyIntoFolder(files, path, cut);
                                 if (m_ran && cut && wxTheClipboard->Open())
                                 {
                                     wxTheClipboard->Clear();
                                     wxTheClipboard->Close();
                                 }
                             });
    paste->Enable(canPaste);
    if (!path.empty())
        Append(translate(L"New &Folder"), [this, path] { m_ran = !createNewFolder(path).empty(); });
    if (folder.isValid() && !folder.isDesktop())
    {
        AppendSeparator();
        Append(translate(L"P&roperties"),
               [this, window, folder]
               {
                   showShellProperties(window, folder);
                   m_ran = true;
               });
    }
}

bool showItemMenu(wxWindow* window, const std::vector<ShellPath>& items, const wxPoint& screenPoint,
                  IRename* rename, int renameArgument)
{
    if (!window || filePaths(items).empty())
        return false;
    ShellItemMenu menu(window, items, rename, renameArgument);
    window->PopupMenu(&menu, window->ScreenToClient(screenPoint));
    return menu.commandRan();
}

bool showBackgroundMenu(wxWindow* window, const ShellPath& folder, const wxPoint& screenPoint)
{
    if (!window)
        return false;
    ShellBackgroundMenu menu(window, folder);
    window->PopupMenu(&menu, window->ScreenToClient(screenPoint));
    return menu.commandRan();
}

bool invokeVerb(wxWindow* window, const ShellPath& item, const String& verb)
{
    const String path = item.displayPath();
    if (path.empty())
        return false;
    if (verb == L"open")
        return openItem(window, path);
    if (verb == L"explore")
        return fs::showInExplorer(path);
    if (verb == L"copy" || verb == L"cut")
        return setClipboardFiles({path}, verb == L"cut");
    if (verb == L"delete")
        return moveToTrash(path);
    if (verb == L"newfolder")
        return !createNewFolder(path).empty();
    if (verb == L"paste")
    {
        std::vector<String> files;
        bool cut = false;
        return clipboardFiles(files, cut) && copyIntoFolder(files, path, cut);
    }
    if (verb == L"properties")
    {
        showShellProperties(window, item);
        return true;
    }
    return false;
}

void showShellProperties(wxWindow* window, const ShellPath& item)
{
    ShellPropertiesDialog dialog(window, item);
    dialog.ShowModal();
}

} // namespace ulvo::gui::wx
