#pragma once

// Small helpers shared by the model tests: a temporary folder with real
// files, a host that records what the commands send out, and the
// command-line program run as a process.

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "model/core/host.h"
#include "model/core/state.h"

namespace modal::test {

// The example settings shipped with the program.
inline const char* const kBundledExample =
    "[Data]\nx1=1\nf0=0\nKu=0.5\nKf=0\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[L2P]\ntay1=0.001\ntay2=0.002\n"
    "[alfa]\nalfa1=0.5\nalfa2=10\nalfastep=0.1\n[Model]\nfactor=10\ntfinite=10\n";

// The example settings as the loader stores them.
inline TModelParams BundledParams()
{
    TModelParams p;
    p.x1 = 1;
    p.f0 = 0;
    p.Ku = 0.5f;
    p.Kf = 0;
    p.u0 = 20;
    p.a2 = 0.2f;
    p.a1 = 0.7f;
    p.tay1 = 0.001f;
    p.tay2 = 0.002f;
    p.alfa1 = 0.5f;
    p.alfa2 = 10;
    p.alfastep = 0.1f;
    p.factor = 10;
    p.tfinite = 10;
    p.dt = static_cast<float>(static_cast<long double>(p.tay1) / p.factor);
    return p;
}

// The findings a settings read reports, in order.
class CollectedFindings : public SettingsObserver {
public:
    void SettingsFileRead(const std::string&, bool) override { }
    void ValueRead(std::string_view, std::string_view, ValueOrigin) override { }
    void Finding(const SettingsFinding& f) override { texts.push_back(f.text); }
    std::vector<std::string> texts;
};

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "modal-test-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    std::string Write(const std::string& name, const std::string& content) const
    {
        const auto file = m_path / name;
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }

private:
    std::filesystem::path m_path;
};

// The whole of a file; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text in single quotes for sh.
inline std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

// What a run of the command-line program left: its exit status (-1 when a
// signal ended it), stdout and stderr.
struct CliResult {
    int status;
    std::string out;
    std::string err;
};

#ifdef MODAL_CLI_PATH
// Runs the command-line program in dir under LC_ALL=locale, its stdout and
// stderr in dir's stdout.txt and stderr.txt.
inline CliResult RunCli(const TempDir& dir, const std::vector<std::string>& args,
    const std::string& locale = "C.UTF-8", const std::string& program = MODAL_CLI_PATH)
{
    std::string command = "cd ";
    command += Quote(dir.path().string());
    command += " && env LC_ALL=" + locale + " " + Quote(program);
    for (const auto& a : args) {
        command += ' ';
        command += Quote(a);
    }
    command += " >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    return {
        WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(dir.path() / "stdout.txt"), ReadAll(dir.path() / "stderr.txt")};
}
#endif

// One call of the sweep's progress: SweepStarted (alfa unused) or RunDone.
struct ProgressCall {
    bool started;
    std::int64_t count; // runsPlanned or runsDone
    std::int64_t steps; // stepsPerRun, 0 for RunDone
    float alfa;
    bool operator==(const ProgressCall&) const = default;
};

class RecordingHost : public LogSink, public SweepResultSink, public EventPump, public UserNotice, public SweepProgress {
public:
    explicit RecordingHost(std::string settingsPath, std::string separator = ".")
    {
        host.settingsPath = std::move(settingsPath);
        host.decimalSeparator = std::move(separator);
        host.log = this;
        host.results = this;
        host.pump = this;
        host.notice = this;
        host.progress = this;
    }

    void AppendLine(const std::string& line) override { lines.push_back(line); }
    void SweepBegun() override
    {
        runs.clear();
        ++sweepsBegun;
    }
    void RunTaken(const SweepRunResult& run) override { runs.push_back(run); }
    void PumpEvents() override
    {
        ++pumps;
        if (onPump) onPump();
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void SweepStarted(std::int64_t runsPlanned, std::int64_t stepsPerRun) override
    {
        progress.push_back({true, runsPlanned, stepsPerRun, 0});
    }
    void RunDone(float alfa, std::int64_t runsDone) override
    {
        progress.push_back({false, runsDone, 0, alfa});
        // Progress comes before the events of the same run are pumped.
        pumpsAtRunDone.push_back(pumps);
    }
    void SweepEnded(const SweepFindings& findings) override { endings.push_back(findings.ending); }

    // The runs of the last sweep that completed.
    std::vector<SweepRunResult> Completed() const
    {
        std::vector<SweepRunResult> done;
        for (const auto& run : runs) {
            if (run.completed) done.push_back(run);
        }
        return done;
    }

    ModelHost host;
    std::vector<std::string> lines;
    std::vector<SweepRunResult> runs; // of the last sweep begun
    int sweepsBegun = 0;
    std::vector<std::string> messages;
    std::vector<ProgressCall> progress;
    std::vector<int> pumpsAtRunDone;
    std::vector<SweepEnding> endings;
    int pumps = 0;
    std::function<void()> onPump;
};

// The bit pattern of a float, for exact comparisons.
inline std::uint32_t Bits(float f)
{
    std::uint32_t u;
    static_assert(sizeof u == sizeof f);
    std::memcpy(&u, &f, sizeof u);
    return u;
}

} // namespace modal::test
