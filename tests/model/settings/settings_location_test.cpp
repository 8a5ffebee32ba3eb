/*
 * Checks where the settings file is looked for. The table test builds {tmp}/bin/<program>,
 * optionally puts a file or a folder named modal-synth.txt beside it, and sets XDG_CONFIG_HOME and
 * HOME through EnvironmentValue. It then compares DefaultSettingsPath with the expected path. The
 * rows show the order: an entry named modal-synth.txt beside the program wins, then
 * XDG_CONFIG_HOME when it is absolute, then HOME/.config. With both variables unset, the account's
 * own home folder is used. SettingsPath and SettingsPathInFolder form the file name from a program
 * path or a folder.
 */
#include "model/settings/settings_location.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "tests/test_support.h"

namespace modal {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class EnvironmentValue {
public:
    // The old value is saved before anything changes. std::optional tells "was unset" apart from
    // "was set to empty", which the empty-XDG row relies on.
    EnvironmentValue(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Restores the variable in the destructor, so later tests see the environment as it was.
    // Copying is deleted because two copies would both restore.
    ~EnvironmentValue()
    {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* m_name;
    std::optional<std::string> m_old;
};

// What the test puts at bin/modal-synth.txt: nothing, a regular file, or a folder.
enum class Beside { Nothing, File, Folder };

struct LocationCase {
    const char* name;
    std::string program; // in {tmp}/bin
    Beside beside;
    // "{tmp}" stands for the test's temporary folder.
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home;
    std::string expected; // relative to the temporary folder
};

// Failures name the row, not its bytes.
void PrintTo(const LocationCase& c, std::ostream* os)
{
    *os << c.name;
}

// Replaces only the first "{tmp}", which is enough because each field holds at most one. For
// example, "{tmp}/xdg/" with tmp "/t" becomes "/t/xdg/".
std::string Expand(std::string text, const std::string& tmp)
{
    if (const std::size_t at = text.find("{tmp}"); at != std::string::npos) text.replace(at, 5, tmp);
    return text;
}

class DefaultSettingsPathTest : public testing::TestWithParam<LocationCase> { };

TEST_P(DefaultSettingsPathTest, PicksTheFileBesideTheProgramThenTheUsersConfiguration)
{
    const LocationCase& c = GetParam();
    test::TempDir dir;
    const std::string tmp = dir.path().string();
    fs::create_directories(dir.path() / "bin");
    const std::string exe = tmp + "/bin/" + c.program;
    // The file contents do not matter for choosing the path; only the entry's presence counts.
    if (c.beside == Beside::File) dir.Write("bin/modal-synth.txt", "[Data]\n");
    if (c.beside == Beside::Folder) fs::create_directory(tmp + "/bin/modal-synth.txt");
    std::optional<std::string> xdg = c.xdgConfigHome;
    if (xdg) xdg = Expand(*xdg, tmp);
    std::optional<std::string> home = c.home;
    if (home) home = Expand(*home, tmp);
    // Both guards live until the end of the test, so DefaultSettingsPath sees the row's
    // environment and the old values return afterwards.
    EnvironmentValue xdgValue("XDG_CONFIG_HOME", xdg);
    EnvironmentValue homeValue("HOME", home);

    EXPECT_EQ(DefaultSettingsPath(exe), tmp + "/" + c.expected);
    // Looking is all it does: no folder appears in the user's configuration.
    EXPECT_FALSE(fs::exists(dir.path() / "xdg" / "modal-synth"));
    EXPECT_FALSE(fs::exists(dir.path() / "home" / ".config"));
}

INSTANTIATE_TEST_SUITE_P(Rule, DefaultSettingsPathTest,
    testing::Values(LocationCase{"BesideTheProgramWins", "modal-synth", Beside::File, "{tmp}/xdg", "{tmp}/home",
                        "bin/modal-synth.txt"},
        LocationCase{"CommandLineSharesTheProgramsFile", "modal-synth-cli", Beside::File, "{tmp}/xdg", "{tmp}/home",
            "bin/modal-synth.txt"},
        LocationCase{"CommandLineWithoutItUsesXdg", "modal-synth-cli", Beside::Nothing, "{tmp}/xdg", "{tmp}/home",
            "xdg/modal-synth/modal-synth.txt"},
        LocationCase{"RenamedProgramReadsItsOwnName", "model", Beside::File, "{tmp}/xdg", "{tmp}/home",
            "xdg/modal-synth/modal-synth.txt"},
        LocationCase{"BesideEvenWhenItIsNoFile", "modal-synth", Beside::Folder, "{tmp}/xdg", "{tmp}/home",
            "bin/modal-synth.txt"},
        LocationCase{"XdgConfigHome", "modal-synth", Beside::Nothing, "{tmp}/xdg", "{tmp}/home",
            "xdg/modal-synth/modal-synth.txt"},
        LocationCase{"XdgConfigHomeWithSlash", "modal-synth", Beside::Nothing, "{tmp}/xdg/", "{tmp}/home",
            "xdg/modal-synth/modal-synth.txt"},
        LocationCase{"HomeConfigWhenXdgUnset", "modal-synth", Beside::Nothing, std::nullopt, "{tmp}/home",
            "home/.config/modal-synth/modal-synth.txt"},
        LocationCase{"HomeConfigWhenXdgEmpty", "modal-synth", Beside::Nothing, "", "{tmp}/home",
            "home/.config/modal-synth/modal-synth.txt"},
        LocationCase{"HomeConfigWhenXdgRelative", "modal-synth", Beside::Nothing, "xdg", "{tmp}/home",
            "home/.config/modal-synth/modal-synth.txt"}),
    [](const testing::TestParamInfo<LocationCase>& info) { return std::string(info.param.name); });

// Only the shape of the path is checked: it is absolute and ends under .config. The actual home
// folder depends on the account running the test.
TEST(DefaultSettingsPath, WithoutHomeUsesTheAccountsHomeFolder)
{
    EnvironmentValue xdgValue("XDG_CONFIG_HOME", std::nullopt);
    EnvironmentValue homeValue("HOME", std::nullopt);
    test::TempDir dir;
    const std::string path = DefaultSettingsPath((dir.path() / "modal-synth").string());
    EXPECT_TRUE(path.starts_with("/")) << path;
    EXPECT_TRUE(path.ends_with("/.config/modal-synth/modal-synth.txt")) << path;
}

// Only the last extension of the file name is replaced, so a dot in a folder name such as v1.2 is
// left alone. A name that is only a leading-dot name, like .hidden, gets .txt appended.
TEST(SettingsPathRule, ReplacesTheExtension)
{
    EXPECT_EQ(SettingsPath("/opt/tool/model.exe"), "/opt/tool/model.txt");
    EXPECT_EQ(SettingsPath("/opt/tool/modal-synth"), "/opt/tool/modal-synth.txt");
    EXPECT_EQ(SettingsPath("/opt/v1.2/modal-synth"), "/opt/v1.2/modal-synth.txt");
    EXPECT_EQ(SettingsPath("/opt/tool/.hidden"), "/opt/tool/.hidden.txt");
    EXPECT_EQ(SettingsPathInFolder("/opt/tool"), "/opt/tool/modal-synth.txt");
}

} // namespace
} // namespace modal
