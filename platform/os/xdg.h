#pragma once
// The freedesktop base and user folders: where the desktop expects a program's data, the user's
// documents and downloads. Every path is UTF-8.
#include <string>
#include <vector>

namespace platform
{

// $HOME, else the home folder in the password database; empty when neither knows one.
std::string homeFolder();

// $XDG_DATA_HOME when it is absolute, else ~/.local/share; empty without a home folder.
std::string dataHome();

// $XDG_CONFIG_HOME when it is absolute, else ~/.config; empty without a home folder.
std::string configHome();

// $XDG_CACHE_HOME when it is absolute, else ~/.cache; empty without a home folder.
std::string cacheHome();

// The first absolute entry of $XDG_DATA_DIRS, else /usr/local/share.
std::string firstDataDir();
// Every absolute entry of $XDG_DATA_DIRS in order, else /usr/local/share and /usr/share.
std::vector<std::string> dataDirs();

// The folder `key` (e.g. "XDG_DOCUMENTS_DIR") names in the text of a user-dirs.dirs file: its
// quoted value with backslash escapes undone and a leading "$HOME" replaced by `home`. Empty when
// the key is missing or its value is not an absolute path.
std::string parseUserDir(const std::string& text, const std::string& key, const std::string& home);

// The user folder `key` from $XDG_CONFIG_HOME/user-dirs.dirs; the home folder when the file or
// the key is missing, as xdg-user-dir answers.
std::string userDir(const std::string& key);

} // namespace platform
