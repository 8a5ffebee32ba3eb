// The alfa text: ParseReal and the single-alfa command on arbitrary text,
// under both decimal separators. The first byte picks the settings the
// command loads (none, or the bundled example); the rest is the text.
//
// Held together:
// - the text with '.' and ',' swapped reads on a comma system (the C library
//   in a comma locale, as in the window) exactly as the text reads on a point
//   system, and the command logs the same lines, shows the same notice and
//   ends with the same fault;
// - spaces around a number that reads without them change nothing;
// - the command logs the four echo lines, then either the notice (text that
//   is not a number), the coefficients line for alfaCur = the number rounded
//   to float, or nothing more when an arithmetic fault ends it.

#include <clocale>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "model/core/number_text.h"
#include "model/sweep/commands.h"

namespace modal::fuzz {
namespace {

bool SameValue(const std::optional<long double>& a, const std::optional<long double>& b)
{
    if (a.has_value() != b.has_value()) return false;
    return !a || (*a == *b && std::signbit(*a) == std::signbit(*b));
}

struct Command {
    std::optional<long double> parsed;
    std::optional<FaultKind> fault;
    std::vector<std::uint32_t> state;
    std::vector<std::string> lines;
    std::vector<std::string> messages;
};

Command Calc(const std::string& settingsPath, std::string_view text, const char* separator, const char* locale)
{
    const bool localeSet = std::setlocale(LC_NUMERIC, locale) != nullptr;
    Command c;
    c.parsed = ParseReal(text, separator, true);
    const std::optional<long double> tight = ParseReal(text, separator, false);
    if (tight) {
        Expect(SameValue(tight, c.parsed), "spaces allowed changed the value of a number without spaces");
        const std::string spaced = "  " + std::string(text) + " ";
        Expect(SameValue(tight, ParseReal(spaced, separator, true)), "surrounding spaces changed the value");
        Expect(!ParseReal(spaced, separator, false), "spaces read where they are not allowed");
    }

    test::RecordingHost rec(settingsPath, separator);
    TModelState state;
    c.fault = FaultOf([&] { CalcParameters(state, rec.host, text); });
    if (localeSet) std::setlocale(LC_NUMERIC, "C");
    c.state = StateBits(state);
    c.lines = rec.lines;
    c.messages = rec.messages;

    if (!c.parsed) {
        Expect(!c.fault && c.lines.size() == 4 && c.messages.size() == 1 &&
                c.messages[0] == "Надо указать степень устойчивости",
            "text that is not a number did not end with the notice after the echo");
        return c;
    }
    Expect(c.messages.empty(), "a number showed a notice");
    if (c.fault) {
        Expect(c.lines.size() == 4, "a fault after the echo still logged");
        return c;
    }
    Expect(c.lines.size() == 5, "a number did not log the coefficients line");
    const float alfa = static_cast<float>(*c.parsed);
    Expect(test::Bits(state.alfaCur) == test::Bits(alfa), "alfaCur is not the number rounded to float");
    return c;
}

// The settings file the command loads, written once per process.
struct SettingsFiles {
    std::string point; // for the '.' system
    std::string comma; // the same numbers for the ',' system
};

const SettingsFiles& Files(bool example)
{
    static const SettingsFiles missing{(ScratchDir() / "absent.txt").string(), (ScratchDir() / "absent.txt").string()};
    static const SettingsFiles bundled{WriteScratchFile("example.txt", test::kBundledExample),
        WriteScratchFile("example-comma.txt", SwapSeparators(test::kBundledExample))};
    return example ? bundled : missing;
}

} // namespace
} // namespace modal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace modal::fuzz;
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const SettingsFiles& files = Files((data[0] & 1) != 0);
    const Command point = Calc(files.point, text, ".", "C");
    const Command comma = Calc(files.comma, SwapSeparators(text), ",", "ru_RU.UTF-8");
    Expect(SameValue(point.parsed, comma.parsed), "the text reads differently with ',' than with '.'");
    Expect(point.fault == comma.fault,
        std::string("faults differ: ") + FaultName(point.fault) + " with '.', " + FaultName(comma.fault) + " with ','");
    Expect(point.state == comma.state, "the values differ between '.' and ','");
    Expect(point.lines == comma.lines, "the log differs between '.' and ','");
    Expect(point.messages == comma.messages, "the notices differ between '.' and ','");
    return 0;
}
