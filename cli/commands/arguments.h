#pragma once

// The command line's arguments: options may stand before or after the
// command; "-" as an output file means stdout. The commands and the options
// are tables, from which the parser, --help and the checks of what applies
// to which command all read; the man page's synopsis and option list are
// tested against them.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/output/exit_codes.h"
#include "cli/output/png_module.h"

namespace modal::cli {

enum class Command { Sweep, Alfa, Response, Locus, Band, Merge, Report, Export, Example };

// How many words a command takes after it.
enum class Arity {
    None,
    One, // the first word that is no option the program knows, whatever it begins with
    Optional, // as One, or none
    Many, // one or more words that are no option
};

// One command: its word, the words it takes and what it is for.
struct CommandSpec {
    Command command;
    const char* name;
    Arity arity;
    const char* argument; // the name of its words in --help ("TEXT"), nullptr for none
    const char* summary; // for --help; each '\n' starts a line of its own
    bool csv; // --csv applies
    bool png; // --png (and so --size) applies
};

inline constexpr CommandSpec kCommands[] = {
    {Command::Sweep, "sweep", Arity::None, nullptr, "sweep alfa over the range of the settings and report the optimum",
        true, true},
    {Command::Alfa, "alfa", Arity::One, "TEXT", "compute the controller coefficients for the alfa in TEXT", false,
        false},
    {Command::Response, "response", Arity::One, "TEXT",
        "the design check of that alfa: response, poles, margins, ideal response", true, true},
    {Command::Locus, "locus", Arity::None, nullptr,
        "poles, margins and ideal peak control over alfa, and the stability\nboundaries", true, true},
    {Command::Band, "band", Arity::Optional, "TEXT",
        "the controller of TEXT's alfa (or of each alfa of the range) on\nevery plant of the settings' [Band]", true,
        true},
    {Command::Merge, "merge", Arity::Many, "FILE", "combine the --json files of band --shard runs into one", false,
        false},
    {Command::Report, "report", Arity::Optional, "TEXT",
        "the design report as an A4 PDF (--pdf FILE): settings, sweep, the\noptimum (or the alfa in TEXT), its design check and the alfa view",
        false, false},
    {Command::Export, "export", Arity::Optional, "TEXT",
        "the controller of the optimum (or of the alfa in TEXT) sampled every\n--ts seconds, its sampled loop checked, as C source in --c DIR",
        false, false},
    {Command::Example, "example", Arity::One, "FILE",
        "write the example settings to FILE, a new file, with the decimal\nseparator of the locale (as the settings "
        "are read)",
        false, false},
};

const CommandSpec& SpecOf(Command command);

// One option: its name, the name of its value (nullptr for a flag) and what
// it does. Which commands --csv and --png apply to comes from kCommands.
struct OptionSpec {
    const char* name;
    const char* value;
    const char* help; // each '\n' starts a line of its own
};

inline constexpr OptionSpec kOptions[] = {
    {"--settings", "FILE",
        "settings file (default: modal-synth.txt beside this program,\nelse ~/.config/modal-synth/modal-synth.txt)"},
    {"--set", "SECTION.KEY=VALUE", "use VALUE instead of the settings file's (repeatable)"},
    {"--strict", nullptr, "treat any finding about the settings as an error (exit 65)"},
    {"--csv", "FILE", "also write the command's data to FILE as CSV"},
    {"--png", "FILE", "also draw the command's chart to FILE as PNG"},
    {"--size", "WxH", "size of that picture in pixels (default: 742x337),\nat most 16384 a side"},
    {"--json", "FILE", "also write the results as one JSON object to FILE"},
    {"--pdf", "FILE", "write the report to FILE as PDF (report only)"},
    {"--author", "NAME", "report: the author on the sign-off sheet"},
    {"--reviewer", "NAME", "report: the reviewer on the sign-off sheet"},
    {"--revision", "TEXT", "report: the design's revision on the sign-off sheet"},
    {"--jobs", "N", "threads for the sweep (default: the number of cores)"},
    {"--kernel", "NAME", "run kernel: auto, avx512, avx2 or x87 (default: auto,\nthe widest this CPU has; the results are the same)"},
    {"--shard", "K/N", "band: compute only the plants i with i mod N = K"},
    {"--ts", "SECONDS", "export, report: the sampling period (report: adds the\nimplementation part)"},
    {"--filter", "TD", "export, report: the derivative filter's time constant,\nabove zero"},
    {"--delay", nullptr, "export, report: one sample of computation delay"},
    {"--c", "DIR", "export: write modal_controller.h and modal_controller.c into DIR"},
    {"--prefilter", "TP|none", "export: the set point's prefilter time constant (s),\ninstead of the settings' [RealLoop] prefilter"},
    {"--prewarp", "RAD_PER_S", "export, report: pre-warp Tustin's map to be exact at\nthis frequency, below pi/Ts"},
};

struct Options {
    std::optional<std::string> settings;
    std::optional<std::string> csv;
    std::optional<std::string> png;
    std::optional<std::string> json;
    std::optional<std::string> pdf; // the report command's PDF
    // The report's sign-off sheet: its author, reviewer and revision.
    std::optional<std::string> author;
    std::optional<std::string> reviewer;
    std::optional<std::string> revision;
    std::optional<ImageSize> pngSize;
    std::vector<std::string> overrides; // SECTION.KEY=VALUE, as given
    bool strict = false;
    int jobs = 1;
    std::optional<std::string> kernel; // as given: auto, or a kernel's name
    std::optional<std::pair<std::int64_t, std::int64_t>> shard; // band: K of N
    // export and report: the sampling period and the derivative filter (s), the delay; export: the
    // folder of the C files.
    std::optional<double> ts;
    std::optional<double> filter;
    bool delay = false;
    std::optional<std::string> cDir;
    // export: --prefilter (0 for none; absent: the settings'), --prewarp.
    std::optional<double> prefilter;
    std::optional<double> prewarp;
    Command command = Command::Sweep;
    std::vector<std::string> words; // the words after the command, as its arity takes them

    // The TEXT of a command that takes one word.
    std::string Text() const { return words.empty() ? std::string() : words.front(); }

    // The output files given, with the option that names each.
    std::vector<std::pair<std::string, std::string>> Outputs() const;
};

struct ParsedArguments {
    enum class Action { Run, Help, Version, UsageError } action = Action::Run;
    Options options;
    std::string error; // for UsageError: one line saying what was wrong
};

ParsedArguments ParseArguments(int argc, char** argv, int defaultJobs);

// The text of --help, made from the tables above.
std::string UsageText();

} // namespace modal::cli
