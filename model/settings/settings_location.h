#pragma once

// Where the programs look for their settings when the user names no file.
// A file beside the executable keeps working as it always has (portable use,
// a build folder); an installed program reads the user's configuration
// folder instead, since nobody can write beside /usr/bin. Nothing here ever
// creates or writes a file.

#include <string>
#include <string_view>

namespace modal {

// The running executable's full path.
std::string ExecutablePath();

// The executable's path with its extension replaced by ".txt" (or ".txt"
// appended when the file name has none).
std::string SettingsPath(std::string_view executablePath);

// The settings file of the desktop program modal-synth in the given folder.
std::string SettingsPathInFolder(std::string_view folder);

// `<exe>.txt` (see SettingsPath) when something exists there; otherwise
// $XDG_CONFIG_HOME/modal-synth/modal-synth.txt, with ~/.config standing in
// for XDG_CONFIG_HOME when it is unset, empty or not an absolute path.
// The command line `<name>-cli` shares the desktop program's `<name>.txt`,
// so that both read the same values beside each other.
std::string DefaultSettingsPath(std::string_view executablePath);

// The user's configuration file of the program, whether it exists or not.
std::string UserSettingsPath();

} // namespace modal
