// modal-synth-cli: the sweep and the single-alfa command without a window.
// Log lines go to stdout as they are produced; faults and bad alfa text go to
// stderr with their own exit codes.

#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "cli/plot_table.h"
#include "cli/png_export.h"
#include "model/arith.h"
#include "model/commands.h"
#include "model/number_text.h"
#include "model/settings.h"

namespace {

constexpr int kExitFault = 1;
constexpr int kExitBadAlfa = 2;
constexpr int kExitUsage = 64;
constexpr int kExitCantCreate = 73;

const char* const kUsage = "Usage: modal-synth-cli [--settings FILE] [--csv FILE] [--png FILE [--size WxH]] sweep\n"
                           "       modal-synth-cli [--settings FILE] alfa TEXT\n"
                           "\n"
                           "  sweep          sweep alfa over the range of the settings and report the optimum\n"
                           "  alfa TEXT      compute the controller coefficients for the alfa in TEXT\n"
                           "  --settings FILE  settings file (default: modal-synth.txt beside this program)\n"
                           "  --csv FILE       also write the plotted points to FILE (sweep only)\n"
                           "  --png FILE       also draw the chart to FILE as PNG (sweep only)\n"
                           "  --size WxH       size of that picture in pixels (default: 742x337)\n"
                           "  --help           show this text\n";

class StdoutLog : public modal::LogSink {
public:
    void AppendLine(const std::string& line) override { std::cout << line << '\n' << std::flush; }
};

class StderrNotice : public modal::UserNotice {
public:
    void ShowMessage(const std::string& text) override
    {
        std::cerr << text << '\n';
        shown = true;
    }
    bool shown = false;
};

struct Options {
    std::optional<std::string> settings;
    std::optional<std::string> csv;
    std::optional<std::string> png;
    std::optional<modal::cli::ImageSize> pngSize;
    std::string command;
    std::string alfaText;
};

// Returns nullopt on wrong usage.
std::optional<Options> ParseArguments(int argc, char** argv)
{
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--settings" || arg == "--csv") && i + 1 < argc) {
            (arg == "--settings" ? options.settings : options.csv) = argv[++i];
        } else if (arg == "--png" && i + 1 < argc) {
            options.png = argv[++i];
        } else if (arg == "--size" && i + 1 < argc) {
            options.pngSize = modal::cli::ParseImageSize(argv[++i]);
            if (!options.pngSize) return std::nullopt;
        } else {
            break;
        }
    }
    if (i >= argc || (options.pngSize && !options.png)) return std::nullopt;
    options.command = argv[i++];
    if (options.command == "sweep" && i == argc) return options;
    if (options.command == "alfa" && i + 1 == argc && !options.csv && !options.png) {
        options.alfaText = argv[i];
        return options;
    }
    return std::nullopt;
}

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::cout << kUsage;
            return 0;
        }
    }
    const std::optional<Options> options = ParseArguments(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return kExitUsage;
    }

    std::ofstream csv;
    if (options->csv) {
        csv.open(*options->csv, std::ios::binary | std::ios::trunc);
        if (!csv) {
            std::cerr << "Cannot write " << *options->csv << '\n';
            return kExitCantCreate;
        }
    }

    StdoutLog log;
    modal::cli::PlotTable plot;
    StderrNotice notice;
    modal::ModelHost host;
    host.settingsPath =
        options->settings ? *options->settings : modal::SettingsPathInFolder(DirectoryOf(modal::ExecutablePath()));
    host.decimalSeparator = modal::SystemDecimalSeparator();
    host.log = &log;
    host.plot = &plot;
    host.notice = &notice;

    modal::TModelState state;
    int status = 0;
    try {
        if (options->command == "sweep") {
            modal::BuildChart(state, host);
        } else {
            modal::CalcParameters(state, host, options->alfaText);
            if (notice.shown) status = kExitBadAlfa;
        }
    } catch (const modal::ArithmeticFault& fault) {
        std::cout << std::flush;
        std::cerr << fault.what() << ".\n";
        status = kExitFault;
    }
    // What was plotted before a fault is kept, as the lines are.
    if (csv.is_open()) plot.WriteCsv(csv);
    if (options->png &&
        !modal::cli::WriteChartPng(plot, options->pngSize.value_or(modal::cli::DefaultChartSize()), *options->png)) {
        std::cerr << "Cannot write " << *options->png << '\n';
        if (status == 0) status = kExitCantCreate;
    }
    return status;
}
