// The settings reader on arbitrary file contents, under both decimal
// separators. The same bytes with '.' and ',' swapped, read on a comma
// system, must give what the original gives on a point system: the same
// values bit for bit, the same echo, the same fault and the same kinds of
// findings. The comma load runs with the C library's LC_NUMERIC switched to
// a comma locale, as in the window, so that nothing may lean on it.

#include <clocale>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "model/settings/settings_keys.h"
#include "model/sweep/commands.h"

namespace modal::fuzz {
namespace {

struct Load {
    std::optional<FaultKind> fault;
    std::vector<std::uint32_t> state;
    std::vector<std::string> lines;
    SettingsRecorder observed;
};

// A load either writes the whole echo or, when it faults, none of it; the
// observer hears of the file once and of the values in their order, each as
// it is stored.
void CheckLoad(const Load& load, const std::string& path)
{
    Expect(load.lines.size() == (load.fault ? 0u : 4u),
        "a load wrote " + std::to_string(load.lines.size()) + " echo lines and ended with " + FaultName(load.fault));
    const SettingsRecorder& o = load.observed;
    if (o.files.empty() && o.values.empty() && o.findings.empty()) return; // a reader that reports nothing
    Expect(o.files.size() == 1 && o.files[0].path == path && o.files[0].found,
        "the observer did not hear once of the settings file that exists");
    Expect(o.values.size() <= kSettingKeys.size(), "more values reported than there are keys");
    if (!load.fault) Expect(o.values.size() == kSettingKeys.size(), "a complete load reported not all values");
    for (std::size_t i = 0; i < o.values.size(); ++i) {
        Expect(o.values[i].section == kSettingKeys[i].section && o.values[i].key == kSettingKeys[i].key,
            "value " + std::to_string(i) + " reported as " + o.values[i].section + "." + o.values[i].key);
    }
    for (const SettingsFinding& f : o.findings) {
        Expect(!f.text.empty() && f.text.find_first_of("\r\n") == std::string::npos,
            "a finding that is not one line: " + f.text);
    }
}

Load LoadText(std::string_view text, const char* separator, const char* locale)
{
    const std::string path = WriteScratchFile("settings.txt", text);
    test::RecordingHost rec(path, separator);
    Load load;
    rec.host.settings = &load.observed;
    TModelState state;
    const bool localeSet = std::setlocale(LC_NUMERIC, locale) != nullptr;
    load.fault = FaultOf([&] { LoadSettings(state, rec.host); });
    if (localeSet) std::setlocale(LC_NUMERIC, "C");
    load.state = StateBits(state);
    load.lines = rec.lines;
    CheckLoad(load, path);
    return load;
}

std::vector<FindingKind> Kinds(const Load& load)
{
    std::vector<FindingKind> kinds;
    for (const SettingsFinding& f : load.observed.findings)
        kinds.push_back(f.kind);
    return kinds;
}

} // namespace
} // namespace modal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace modal::fuzz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Load point = LoadText(text, ".", "C");
    const Load comma = LoadText(SwapSeparators(text), ",", "ru_RU.UTF-8");
    Expect(point.fault == comma.fault,
        std::string("faults differ: ") + FaultName(point.fault) + " with '.', " + FaultName(comma.fault) + " with ','");
    Expect(point.state == comma.state, "values differ between '.' and ','");
    Expect(point.lines == comma.lines, "echo lines differ between '.' and ','");
    Expect(point.observed.values == comma.observed.values, "value origins differ between '.' and ','");
    Expect(Kinds(point) == Kinds(comma), "findings differ between '.' and ','");
    return 0;
}
