#include "cli/arguments.h"

#include <CLI/CLI.hpp>

#include <string_view>

namespace modal::cli {

const char* const kUsage = "Usage: modal-synth-cli [OPTIONS] sweep\n"
                           "       modal-synth-cli [OPTIONS] alfa TEXT\n"
                           "       modal-synth-cli [OPTIONS] response TEXT\n"
                           "       modal-synth-cli [OPTIONS] locus\n"
                           "       modal-synth-cli [OPTIONS] report [TEXT] --pdf FILE\n"
                           "\n"
                           "  sweep          sweep alfa over the range of the settings and report the optimum\n"
                           "  alfa TEXT      compute the controller coefficients for the alfa in TEXT\n"
                           "  response TEXT  the design check of that alfa: response, poles, margins, ideal response\n"
                           "  locus          poles, margins and ideal peak control over alfa, and the stability\n"
                           "                 boundaries\n"
                           "  report [TEXT]  the design report as an A4 PDF: settings, sweep, the optimum (or the\n"
                           "                 alfa in TEXT), its design check and the alfa view\n"
                           "\n"
                           "Options (before or after the command):\n"
                           "  --settings FILE          settings file (default: modal-synth.txt beside this program,\n"
                           "                           else ~/.config/modal-synth/modal-synth.txt)\n"
                           "  --set SECTION.KEY=VALUE  use VALUE instead of the settings file's (repeatable)\n"
                           "  --strict                 treat any finding about the settings as an error (exit 65)\n"
                           "  --csv FILE               also write the plotted points to FILE (sweep only)\n"
                           "  --png FILE               also draw the chart to FILE as PNG (sweep only)\n"
                           "  --size WxH               size of that picture in pixels (default: 742x337)\n"
                           "  --json FILE              also write the results as one JSON object to FILE\n"
                           "  --pdf FILE               write the report to FILE as PDF (report only)\n"
                           "  --jobs N                 threads for the sweep (default: the number of cores)\n"
                           "  -h, --help               show this text\n"
                           "  --version                show the program's version\n"
                           "\n"
                           "A FILE of - means stdout; the log lines then go to stderr.\n"
                           "Exit status: 0 done, 1 arithmetic fault, 2 alfa text not a number, 64 wrong usage,\n"
                           "65 findings under --strict, 71 out of memory, 73 an output file not written,\n"
                           "74 stdout not written, 130/143 stopped by SIGINT/SIGTERM.\n";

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

// Help and version win over everything else given with them, as far as the
// end of the options.
std::optional<ParsedArguments::Action> InformationAsked(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg == "-h" || arg == "--help") return ParsedArguments::Action::Help;
        if (arg == "--version") return ParsedArguments::Action::Version;
    }
    return std::nullopt;
}

// The options that take the next word as their value, unless written as
// --name=value.
bool TakesValue(std::string_view arg)
{
    for (const char* name : {"--settings", "--csv", "--png", "--json", "--pdf", "--size", "--set", "--jobs"}) {
        if (arg == name) return true;
    }
    return false;
}

// Whether a word is one of the options above, in either form, or a flag.
bool IsKnownOption(std::string_view arg)
{
    if (arg == "--strict" || TakesValue(arg)) return true;
    const std::size_t eq = arg.find('=');
    return eq != std::string_view::npos && TakesValue(arg.substr(0, eq));
}

struct CommandWords {
    int command = 0; // index into argv, 0 when there is none
    int text = 0; // the TEXT of alfa and response, 0 when there is none
};

// Finds the command and its TEXT. The TEXT is the first word after alfa or
// response that is neither an option the program knows nor the value of
// one, whatever it begins with: "-.5" is a negative alfa, and "--1" is text
// that is not a number, answered as any other such text. Only the value of
// a known option is skipped, so that an unknown option before the command
// is named as such rather than taking the command as its value.
CommandWords FindCommandWords(int argc, char** argv)
{
    CommandWords words;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            // What follows is no option: after alfa or response, the TEXT.
            if (words.command != 0 && i + 1 < argc) words.text = i + 1;
            break;
        }
        if (words.command == 0 && arg.starts_with("-")) {
            if (TakesValue(arg)) ++i;
            continue;
        }
        if (words.command == 0) {
            words.command = i;
            if (arg != "alfa" && arg != "response" && arg != "report") break;
            continue;
        }
        if (IsKnownOption(arg)) {
            if (TakesValue(arg)) ++i;
            continue;
        }
        words.text = i;
        break;
    }
    return words;
}

ParsedArguments Wrong(std::string error)
{
    ParsedArguments parsed;
    parsed.action = ParsedArguments::Action::UsageError;
    parsed.error = std::move(error);
    return parsed;
}

} // namespace

ParsedArguments ParseArguments(int argc, char** argv, int defaultJobs)
{
    if (const auto information = InformationAsked(argc, argv)) {
        ParsedArguments parsed;
        parsed.action = *information;
        return parsed;
    }

    Options options;
    options.jobs = defaultJobs;
    std::string size;
    CLI::App app("", "modal-synth-cli");
    app.set_help_flag();
    app.fallthrough();
    app.require_subcommand(1);
    app.add_option("--settings", options.settings);
    app.add_option("--csv", options.csv);
    app.add_option("--png", options.png);
    app.add_option("--json", options.json);
    app.add_option("--pdf", options.pdf);
    app.add_option("--size", size);
    app.add_option("--set", options.overrides)->allow_extra_args(false);
    app.add_flag("--strict", options.strict);
    app.add_option("--jobs", options.jobs);
    CLI::App* sweep = app.add_subcommand("sweep");
    CLI::App* alfa = app.add_subcommand("alfa");
    CLI::App* response = app.add_subcommand("response");
    CLI::App* locus = app.add_subcommand("locus");
    CLI::App* report = app.add_subcommand("report");

    // CLI11 says a command is missing also when an unknown word stands in its
    // place, and takes a TEXT that begins with '-' for an option: both words
    // are found here, and the TEXT is kept out of CLI11's sight.
    const CommandWords words = FindCommandWords(argc, argv);
    if (words.command != 0) {
        const std::string_view command = argv[words.command];
        if (command != "sweep" && command != "alfa" && command != "response" && command != "locus" &&
            command != "report" && !command.starts_with("-")) {
            return Wrong("unknown command \"" + std::string(command) + "\"");
        }
    }
    std::vector<std::string> rest;
    for (int i = argc - 1; i >= 1; --i) {
        if (i != words.text) rest.emplace_back(argv[i]);
    }
    try {
        app.parse(rest);
    } catch (const CLI::ParseError& error) {
        std::string text = error.what();
        if (text.starts_with("modal-synth-cli: ")) text.erase(0, 17);
        return Wrong(text);
    }
    if ((alfa->parsed() || response->parsed()) && words.text == 0) return Wrong("TEXT is required");
    if (words.text != 0) options.alfaText = argv[words.text];

    options.command = sweep->parsed() ? "sweep" : alfa->parsed() ? "alfa" : "";
    if (response->parsed()) options.command = "response";
    if (locus->parsed()) options.command = "locus";
    if (report->parsed()) options.command = "report";
    if (options.command.empty()) return Wrong("a command is required (sweep, alfa, response, locus or report)");
    if (!size.empty() || app.count("--size") > 0) {
        if (!options.png) return Wrong("--size needs --png");
        options.pngSize = ParseImageSize(size);
        if (!options.pngSize) return Wrong("--size \"" + size + "\" is not WIDTHxHEIGHT in pixels");
    }
    if (options.command == "alfa") {
        if (options.csv) return Wrong("--csv does not apply to alfa");
        if (options.png) return Wrong("--png does not apply to alfa");
    }
    // The alfa view is drawn by the window; the command line writes its data.
    if (options.command == "locus" && options.png) return Wrong("--png does not apply to locus");
    if (options.command == "report") {
        if (!options.pdf) return Wrong("report needs --pdf FILE");
        if (options.csv) return Wrong("--csv does not apply to report");
        if (options.png) return Wrong("--png does not apply to report");
    } else if (options.pdf) {
        return Wrong("--pdf applies to report only");
    }
    if (options.jobs < 1) return Wrong("--jobs must be at least 1");
    const auto outputs = options.Outputs();
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (outputs[i].second == outputs[j].second) {
                return Wrong(outputs[j].first + " and " + outputs[i].first + " name the same file \"" +
                    outputs[i].second + "\"");
            }
        }
    }
    ParsedArguments parsed;
    parsed.options = std::move(options);
    return parsed;
}

} // namespace modal::cli
