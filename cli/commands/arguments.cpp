#include "cli/commands/arguments.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <deque>
#include <iterator>
#include <optional>
#include <string_view>

#include "cli/commands/export_options.h"
#include "model/sweep/run_lanes.h"

namespace modal::cli {

const CommandSpec& SpecOf(Command command)
{
    for (const CommandSpec& spec : kCommands) {
        if (spec.command == command) return spec;
    }
    return kCommands[0];
}

namespace {

// text's lines after the first, each indented by column.
std::string Indented(std::string_view text, std::size_t column)
{
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '\n') out += std::string(column, ' ');
    }
    return out;
}

std::string Padded(std::string text, std::size_t width)
{
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

// A command's words as the synopsis writes them: " TEXT", " [TEXT]", " FILE...".
std::string Words(const CommandSpec& spec)
{
    switch (spec.arity) {
    case Arity::None:
        return "";
    case Arity::One:
        return std::string(" ") + spec.argument;
    case Arity::Optional:
        return std::string(" [") + spec.argument + "]";
    case Arity::Many:
        return std::string(" ") + spec.argument + "...";
    }
    return "";
}

// The commands an output option applies to, as "(sweep, response)".
std::string AppliesTo(bool CommandSpec::*applies)
{
    std::string names;
    for (const CommandSpec& spec : kCommands) {
        if (!(spec.*applies)) continue;
        names += names.empty() ? "(" : ", ";
        names += spec.name;
    }
    return names + ")";
}

} // namespace

std::string UsageText()
{
    constexpr std::size_t kCommandColumn = 17;
    constexpr std::size_t kOptionColumn = 27;
    std::string text;
    for (const CommandSpec& spec : kCommands) {
        text += text.empty() ? "Usage: modal-synth-cli [OPTIONS] " : "       modal-synth-cli [OPTIONS] ";
        text += spec.name + Words(spec) + "\n";
    }
    text += "       modal-synth-cli -h|--help|--version\n\nCommands:\n";
    for (const CommandSpec& spec : kCommands) {
        const std::string word = std::string("  ") + spec.name + Words(spec);
        text += Padded(word, kCommandColumn) + Indented(spec.summary, kCommandColumn) + "\n";
    }
    text += "\nOptions (before or after the command):\n";
    for (const OptionSpec& option : kOptions) {
        std::string word = std::string("  ") + option.name;
        if (option.value != nullptr) word += std::string(" ") + option.value;
        std::string help = option.help;
        if (std::string_view(option.name) == "--csv") help += "\n" + AppliesTo(&CommandSpec::csv);
        if (std::string_view(option.name) == "--png") help += "\n" + AppliesTo(&CommandSpec::png);
        text += Padded(word, kOptionColumn) + Indented(help, kOptionColumn) + "\n";
    }
    text += "  -h, --help               show this text\n"
            "  --version                show the program's version\n"
            "\n"
            "A FILE of - means stdout; the log lines then go to stderr.\n"
            "Exit status: 0 done, 1 arithmetic fault, 2 alfa text not a number, 64 wrong usage,\n"
            "65 findings under --strict, 71 out of memory, 73 an output file not written,\n"
            "74 stdout not written, 130/143 stopped by SIGINT/SIGTERM; merge: 3 shards of\n"
            "different studies, 66 a shard not read.\n";
    return text;
}

std::vector<std::pair<std::string, std::string>> Options::Outputs() const
{
    std::vector<std::pair<std::string, std::string>> outputs;
    if (csv) outputs.emplace_back("--csv", *csv);
    if (png) outputs.emplace_back("--png", *png);
    if (json) outputs.emplace_back("--json", *json);
    if (pdf) outputs.emplace_back("--pdf", *pdf);
    return outputs;
}

namespace {

// What one app (the program, or one command) was given. Every option is
// accepted before and after the command, and each app keeps its own.
struct Given {
    std::optional<std::string> settings;
    std::optional<std::string> csv;
    std::optional<std::string> png;
    std::optional<std::string> json;
    std::optional<std::string> pdf;
    std::optional<std::string> author;
    std::optional<std::string> reviewer;
    std::optional<std::string> revision;
    std::optional<std::string> size;
    std::vector<std::string> overrides;
    std::optional<int> jobs;
    std::optional<std::string> kernel;
    std::optional<std::string> shard;
    ExportGiven exporting;
    bool strict = false;
    bool help = false;
    bool version = false;
};

void AddOptions(CLI::App& app, Given& given)
{
    app.set_help_flag();
    app.add_flag("-h,--help", given.help);
    app.add_flag("--version", given.version);
    for (const OptionSpec& spec : kOptions) {
        const std::string_view name = spec.name;
        if (name == "--settings") app.add_option(spec.name, given.settings);
        if (name == "--csv") app.add_option(spec.name, given.csv);
        if (name == "--png") app.add_option(spec.name, given.png);
        if (name == "--json") app.add_option(spec.name, given.json);
        if (name == "--pdf") app.add_option(spec.name, given.pdf);
        if (name == "--author") app.add_option(spec.name, given.author);
        if (name == "--reviewer") app.add_option(spec.name, given.reviewer);
        if (name == "--revision") app.add_option(spec.name, given.revision);
        if (name == "--size") app.add_option(spec.name, given.size);
        if (name == "--set") app.add_option(spec.name, given.overrides)->allow_extra_args(false);
        if (name == "--strict") app.add_flag(spec.name, given.strict);
        if (name == "--jobs") app.add_option(spec.name, given.jobs);
        if (name == "--kernel") app.add_option(spec.name, given.kernel);
        if (name == "--shard") app.add_option(spec.name, given.shard);
        if (name == "--ts") app.add_option(spec.name, given.exporting.ts);
        if (name == "--filter") app.add_option(spec.name, given.exporting.filter);
        if (name == "--delay") app.add_flag(spec.name, given.exporting.delay);
        if (name == "--c") app.add_option(spec.name, given.exporting.cDir);
        if (name == "--prefilter") app.add_option(spec.name, given.exporting.prefilter);
        if (name == "--prewarp") app.add_option(spec.name, given.exporting.prewarp);
    }
}

// Adds what one app was given to what the others were; a value given both
// before and after the command is given twice, as it would be in one place.
std::optional<std::string> Merge(Given& all, const Given& one)
{
    std::optional<std::string> twice;
    const auto take = [&twice](auto& into, const auto& from, const char* name) {
        if (!from) return;
        if (into) twice = std::string(name) + ": At Most 1 required but received 2";
        into = from;
    };
    take(all.settings, one.settings, "--settings");
    take(all.csv, one.csv, "--csv");
    take(all.png, one.png, "--png");
    take(all.json, one.json, "--json");
    take(all.pdf, one.pdf, "--pdf");
    take(all.author, one.author, "--author");
    take(all.reviewer, one.reviewer, "--reviewer");
    take(all.revision, one.revision, "--revision");
    take(all.size, one.size, "--size");
    take(all.jobs, one.jobs, "--jobs");
    take(all.kernel, one.kernel, "--kernel");
    take(all.shard, one.shard, "--shard");
    take(all.exporting.ts, one.exporting.ts, "--ts");
    take(all.exporting.filter, one.exporting.filter, "--filter");
    take(all.exporting.cDir, one.exporting.cDir, "--c");
    take(all.exporting.prefilter, one.exporting.prefilter, "--prefilter");
    take(all.exporting.prewarp, one.exporting.prewarp, "--prewarp");
    all.exporting.delay = all.exporting.delay || one.exporting.delay;
    all.overrides.insert(all.overrides.end(), one.overrides.begin(), one.overrides.end());
    all.strict = all.strict || one.strict;
    all.help = all.help || one.help;
    all.version = all.version || one.version;
    return twice;
}

ParsedArguments Wrong(std::string error)
{
    ParsedArguments parsed;
    parsed.action = ParsedArguments::Action::UsageError;
    parsed.error = std::move(error);
    return parsed;
}

std::string NotExpected(const std::string& word)
{
    return "The following argument was not expected: " + word;
}

std::string CommandList()
{
    std::string names;
    for (std::size_t i = 0; i < std::size(kCommands); ++i) {
        names += i == 0 ? "" : i + 1 == std::size(kCommands) ? " or " : ", ";
        names += kCommands[i].name;
    }
    return names;
}

// K/N with 0 <= K < N, in decimal.
std::optional<std::pair<std::int64_t, std::int64_t>> ParseShard(const std::string& text)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) return std::nullopt;
    std::int64_t k = 0;
    std::int64_t n = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const auto [kEnd, kError] = std::from_chars(begin, begin + slash, k);
    const auto [nEnd, nError] = std::from_chars(begin + slash + 1, end, n);
    if (kError != std::errc() || nError != std::errc() || kEnd != begin + slash || nEnd != end) return std::nullopt;
    if (!(k >= 0 && n > 0 && k < n)) return std::nullopt;
    return std::make_pair(k, n);
}

// The checks of what applies to the command given. Whether the outputs name
// the same file as each other or as the settings is checked with the files
// in view, in main.cpp.
std::optional<std::string> Inapplicable(const Options& options, const std::optional<std::string>& size)
{
    const CommandSpec& spec = SpecOf(options.command);
    if (size) {
        if (!options.png) return "--size needs --png";
        const std::optional<ImageSize> parsed = ParseImageSize(*size);
        if (!parsed) return "--size \"" + *size + "\" is not WIDTHxHEIGHT in pixels";
        if (parsed->width > kMaxImageSide || parsed->height > kMaxImageSide) {
            return "--size \"" + *size + "\" is larger than " + std::to_string(kMaxImageSide) + " pixels a side";
        }
    }
    if (options.csv && !spec.csv) return std::string("--csv does not apply to ") + spec.name;
    if (options.png && !spec.png) return std::string("--png does not apply to ") + spec.name;
    if (options.jobs < 1) return "--jobs must be at least 1";
    if (options.command == Command::Report && !options.pdf) return "report needs --pdf FILE";
    if (options.command != Command::Report && options.pdf) return "--pdf applies to report only";
    for (const auto& [given, name] : {std::pair{&options.author, "--author"}, std::pair{&options.reviewer, "--reviewer"},
             std::pair{&options.revision, "--revision"}}) {
        if (options.command != Command::Report && *given) return std::string(name) + " applies to report only";
    }
    if ((options.command == Command::Merge || options.command == Command::Example) &&
        (!options.overrides.empty() || options.settings)) {
        return std::string(spec.name) + " reads no settings";
    }
    if (options.command == Command::Example && options.json) return "--json does not apply to example";
    return std::nullopt;
}

} // namespace

namespace {

// CLI11 reads every word. A command that takes words has them as
// positionals, and collects the words it does not know as extras: CLI11 takes
// "-.5" for the short option "-." and "--1" or "-x" for options, and as
// unknown ones they come to the extras, where the first is the word of a
// command that takes one. CLI11 keeps a "--" among the extras; it says only
// that what follows is no option. The program itself also keeps its extras, words before the command
// that are no option: an unknown option is named as such, and a word where
// the command should be is named as an unknown command. Unknown options take
// no value, so "--bogus alfa 1" names --bogus. At most one command is taken,
// so that "alfa sweep" is alfa with the text "sweep".
struct Parser {
    Parser()
    {
        AddOptions(app, given.front());
        app.allow_extras();
        app.require_subcommand(0, 1);
        for (const CommandSpec& spec : kCommands) {
            CLI::App* command = app.add_subcommand(spec.name);
            AddOptions(*command, given.emplace_back());
            if (spec.arity == Arity::One || spec.arity == Arity::Optional) command->add_option(spec.argument, word);
            if (spec.arity == Arity::Many) command->add_option(spec.argument, words);
            command->allow_extras();
            commands.emplace_back(&spec, command);
        }
    }

    CLI::App app{"", "modal-synth-cli"};
    std::deque<Given> given{1}; // the program's, then each command's
    std::optional<std::string> word; // the word of a command that takes one, as a positional
    std::vector<std::string> words; // the words of a command that takes many
    std::vector<std::pair<const CommandSpec*, CLI::App*>> commands;
};

// The command given and its words into options, or what was wrong.
std::optional<std::string> TakeCommand(Parser& parser, Options& options)
{
    const CommandSpec* chosen = nullptr;
    std::vector<std::string> extras;
    for (const auto& [spec, command] : parser.commands) {
        if (!command->parsed()) continue;
        chosen = spec;
        for (std::string& word : command->remaining()) {
            if (word != "--") extras.push_back(std::move(word));
        }
    }
    const std::vector<std::string> before = parser.app.remaining();
    for (const std::string& word : before) {
        if (!word.starts_with("-")) return "unknown command \"" + word + "\"";
    }
    if (!before.empty()) return NotExpected(before.front());
    if (chosen == nullptr) return "a command is required (" + CommandList() + ")";
    options.command = chosen->command;
    std::optional<std::string>& word = parser.word;
    const bool single = chosen->arity == Arity::One || chosen->arity == Arity::Optional;
    if (single && !word && !extras.empty()) {
        word = extras.front();
        extras.erase(extras.begin());
    }
    options.words = std::move(parser.words);
    if (word) options.words.push_back(*word);
    if (!extras.empty()) return NotExpected(extras.front());
    const bool required = chosen->arity == Arity::One || chosen->arity == Arity::Many;
    if (required && options.words.empty()) return std::string(chosen->argument) + " is required";
    return std::nullopt;
}

} // namespace

ParsedArguments ParseArguments(int argc, char** argv, int defaultJobs)
{
    Parser parser;
    std::optional<std::string> failure;
    try {
        parser.app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        failure = error.what();
        if (failure->starts_with("modal-synth-cli: ")) failure->erase(0, 17);
    }
    Given all;
    for (const Given& one : parser.given) {
        if (auto twice = Merge(all, one); twice && !failure) failure = std::move(twice);
    }
    // Help and version win over every mistake made with them.
    if (all.help || all.version) {
        ParsedArguments parsed;
        parsed.action = all.help ? ParsedArguments::Action::Help : ParsedArguments::Action::Version;
        return parsed;
    }
    if (failure) return Wrong(*failure);
    Options options;
    options.settings = all.settings;
    options.csv = all.csv;
    options.png = all.png;
    options.json = all.json;
    options.pdf = all.pdf;
    options.author = all.author;
    options.reviewer = all.reviewer;
    options.revision = all.revision;
    options.overrides = all.overrides;
    options.strict = all.strict;
    options.jobs = all.jobs.value_or(defaultJobs);
    options.kernel = all.kernel;
    if (options.kernel && *options.kernel != "auto" && !RunKernelNamed(*options.kernel)) {
        return Wrong("--kernel \"" + *options.kernel + "\" is not auto, avx512, avx2 or x87");
    }
    if (const auto wrong = TakeCommand(parser, options)) return Wrong(*wrong);
    if (const auto wrong = Inapplicable(options, all.size)) return Wrong(*wrong);
    if (all.shard) {
        if (options.command != Command::Band) return Wrong("--shard applies to band only");
        options.shard = ParseShard(*all.shard);
        if (!options.shard) return Wrong("--shard \"" + *all.shard + "\" is not K/N with 0 <= K < N");
    }
    if (const auto wrong = TakeExportOptions(all.exporting, options)) return Wrong(*wrong);
    if (all.size) options.pngSize = ParseImageSize(*all.size);
    ParsedArguments parsed;
    parsed.options = std::move(options);
    return parsed;
}

} // namespace modal::cli
