#include "model/settings/settings_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace modal {

namespace {

// The XDG base directory rules ignore a relative path as invalid.
bool IsAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return home;
    // A service or a sudo session may run without HOME; the account still has one.
    if (const passwd* account = getpwuid(getuid()); account != nullptr && IsAbsolute(account->pw_dir)) {
        return account->pw_dir;
    }
    return {};
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

std::string ExecutablePath()
{
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0) return {};
    path.resize(static_cast<std::size_t>(n));
    return path;
}

std::string SettingsPath(std::string_view executablePath)
{
    const std::size_t slash = executablePath.rfind('/');
    const std::size_t dot = executablePath.rfind('.');
    const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash + 1);
    return std::string(hasExtension ? executablePath.substr(0, dot) : executablePath) + ".txt";
}

std::string SettingsPathInFolder(std::string_view folder)
{
    std::string exe(folder);
    if (!exe.empty() && exe.back() != '/') exe += '/';
    return SettingsPath(exe + "modal-synth");
}

std::string UserSettingsPath()
{
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); IsAbsolute(xdg)) {
        config = xdg;
    } else {
        const std::string home = HomeFolder();
        if (home.empty()) return {};
        config = home + (home.back() == '/' ? "" : "/") + ".config";
    }
    if (config.back() != '/') config += '/';
    return config + "modal-synth/modal-synth.txt";
}

std::string DefaultSettingsPath(std::string_view executablePath)
{
    std::string_view program = executablePath;
    constexpr std::string_view commandLineSuffix = "-cli";
    const std::size_t slash = program.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    if (program.ends_with(commandLineSuffix) && program.size() - commandLineSuffix.size() > nameStart) {
        program.remove_suffix(commandLineSuffix.size());
    }
    std::string beside = SettingsPath(program);
    if (Exists(beside)) return beside;
    std::string user = UserSettingsPath();
    // With no home folder at all, the file beside the program is the only
    // place left to name (and to report as missing).
    return user.empty() ? beside : user;
}

} // namespace modal
