// --set SECTION.KEY=VALUE on arbitrary text, under both decimal separators.
//
// Held together:
// - ParseOverride either gives a known key with a value that reads under
//   the file's rules, or an error of one line;
// - an override that parses acts as the same edit of the settings file: the
//   load with the override over an empty file stores the same values bit
//   for bit, writes the same echo lines and ends with the same fault as the
//   load of a file that holds the value under its key. (Values a file line
//   cannot hold as they are, with a line end or in quotes the file's reader
//   would take off again, are compared no further.)

#include <clocale>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "model/settings/settings.h"
#include "model/sweep/commands.h"

namespace modal::fuzz {
namespace {

struct Load {
    std::optional<FaultKind> fault;
    std::vector<std::uint32_t> state;
    std::vector<std::string> lines;
};

Load LoadWith(const std::string& path, const std::vector<SettingOverride>& overrides, const char* separator)
{
    test::RecordingHost rec(path, separator);
    rec.host.overrides = overrides;
    TModelState state;
    Load load;
    load.fault = FaultOf([&] { LoadSettings(state, rec.host); });
    load.state = StateBits(state);
    load.lines = rec.lines;
    return load;
}

bool FileLineHolds(std::string_view value)
{
    if (value.find_first_of("\r\n") != std::string_view::npos) return false;
    const bool quoted =
        value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    return !quoted;
}

void Check(std::string_view text, const char* separator)
{
    std::string error;
    const auto parsed = ParseOverride(text, separator, error);
    if (!parsed) {
        Expect(!error.empty() && error.find_first_of("\r\n") == std::string::npos,
            "an override error that is not one line: " + error);
        return;
    }
    Expect(parsed->value.size() <= 2047, "an override value longer than a value may be");
    if (!FileLineHolds(parsed->value)) return;
    const std::string empty = WriteScratchFile("empty.txt", "");
    const std::string edited =
        WriteScratchFile("edited.txt", "[" + parsed->section + "]\n" + parsed->key + "=" + parsed->value + "\n");
    const Load over = LoadWith(empty, {*parsed}, separator);
    const Load file = LoadWith(edited, {}, separator);
    Expect(over.fault == file.fault,
        std::string("faults differ: ") + FaultName(over.fault) + " with --set, " + FaultName(file.fault) +
            " in the file");
    Expect(
        over.state == file.state, "--set " + std::string(text) + " stores other values than the same edit of the file");
    Expect(
        over.lines == file.lines, "--set " + std::string(text) + " echoes other lines than the same edit of the file");
}

} // namespace
} // namespace modal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace modal::fuzz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Check(text, ".");
    const bool localeSet = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") != nullptr;
    Check(text, ",");
    if (localeSet) std::setlocale(LC_NUMERIC, "C");
    return 0;
}
