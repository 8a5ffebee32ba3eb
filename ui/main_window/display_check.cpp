/*
 * Predicts whether Qt can open a window before it tries. The platform list comes from a -platform
 * argument, else QT_QPA_PLATFORM, else xcb and then wayland. One sentence is returned only when no
 * entry is usable. xcb needs DISPLAY, and wayland needs WAYLAND_DISPLAY or a wayland-0 entry in
 * XDG_RUNTIME_DIR; any other platform counts as usable.
 */
#include "ui/main_window/display_check.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

namespace modal::ui {

namespace {

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return value != nullptr && *value != '\0';
}

// A Wayland client without WAYLAND_DISPLAY connects to "wayland-0" in the
// runtime folder.
bool WaylandReachable()
{
    if (Set("WAYLAND_DISPLAY")) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // With the error_code overload, a failing filesystem query reads as absent rather than
    // throwing.
    std::error_code error;
    return runtime != nullptr && *runtime != '\0' &&
        std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0", error);
}

// Whether the platform (a name, with any ":options" after it) can start.
bool Usable(std::string_view platform)
{
    // Options after ':' are dropped, and "wayland-egl" still matches through starts_with.
    const std::string_view name = platform.substr(0, platform.find(':'));
    if (name == "xcb") return Set("DISPLAY");
    if (name.starts_with("wayland")) return WaylandReachable();
    return true;
}

std::vector<std::string_view> Split(std::string_view list)
{
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t end = list.find(';');
        // Empty entries are dropped: "xcb;;wayland" gives two platforms.
        if (!list.substr(0, end).empty()) parts.push_back(list.substr(0, end));
        if (end == std::string_view::npos) return parts;
        list.remove_prefix(end + 1);
    }
}

} // namespace

std::optional<std::string> MissingDisplay(int argc, char** argv)
{
    std::vector<std::string_view> platforms;
    // i + 1 < argc makes sure the flag has a value; a later flag overrides an earlier one.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform") platforms = Split(argv[i + 1]);
    }
    if (platforms.empty()) {
        const char* chosen = std::getenv("QT_QPA_PLATFORM");
        // An empty or ";" QT_QPA_PLATFORM gives no entries, which falls through to the defaults.
        if (chosen != nullptr) platforms = Split(chosen);
    }
    if (platforms.empty()) platforms = {"xcb", "wayland"};
    for (std::string_view platform : platforms) {
        // One usable platform is enough.
        if (Usable(platform)) return std::nullopt;
    }
    return "no display to open the window on (see DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM); "
           "modal-synth-cli works without one";
}

} // namespace modal::ui
