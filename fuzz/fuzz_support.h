#pragma once

// What the fuzz targets share: a scratch folder for the settings files they
// write, a recorder for everything a command sends out, and the one way a
// target reports a finding (an abort with a message, which libFuzzer saves
// as a crash together with the input).

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "model/core/arith.h"
#include "model/core/host.h"
#include "model/core/state.h"
#include "tests/test_support.h"

namespace modal::fuzz {

[[noreturn]] inline void Finding(const std::string& what)
{
    std::fprintf(stderr, "==fuzz finding== %s\n", what.c_str());
    std::abort();
}

inline void Expect(bool holds, const std::string& what)
{
    if (!holds) Finding(what);
}

// One scratch folder per process, removed when the process ends normally.
// In memory where the system offers it: on a disk, rewriting the same small
// file tens of thousands of times a second makes the file system flush.
inline const std::filesystem::path& ScratchDir()
{
    struct Dir {
        std::filesystem::path path;
        Dir()
        {
            std::error_code error;
            const std::filesystem::path base =
                std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0
                ? "/dev/shm"
                : std::filesystem::temp_directory_path();
            std::string pattern = (base / "modal-fuzz-XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr) {
                std::perror("modal-fuzz: cannot create a scratch folder");
                std::exit(2);
            }
            path = pattern;
        }
        ~Dir()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Dir dir;
    return dir.path;
}

// Replaces the file's content with text; a failed write ends the process
// (it is the harness failing, not the program under test).
inline std::string WriteScratchFile(const char* name, std::string_view text)
{
    const std::string path = (ScratchDir() / name).string();
    // A new file rather than a truncated one, which some file systems flush.
    unlink(path.c_str());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    if (fd >= 0 && close(fd) != 0) ok = false;
    if (!ok) {
        std::perror(("modal-fuzz: cannot write " + path).c_str());
        std::exit(2);
    }
    return path;
}

// The text with every '.' turned into ',' and every ',' into '.': what a
// user on a comma-separator system writes for the same numbers.
inline std::string SwapSeparators(std::string_view text)
{
    std::string swapped(text);
    for (char& c : swapped) {
        if (c == '.') {
            c = ',';
        } else if (c == ',') {
            c = '.';
        }
    }
    return swapped;
}

// Runs f; gives the kind of the arithmetic fault it ended with, if any.
// Every other exception goes on, to be reported by libFuzzer.
template <class F> std::optional<FaultKind> FaultOf(F&& f)
{
    try {
        f();
    } catch (const ArithmeticFault& fault) {
        return fault.kind();
    }
    return std::nullopt;
}

// Every field of the state, bit for bit, for comparing two outcomes.
inline std::vector<std::uint32_t> StateBits(const TModelState& s)
{
    using test::Bits;
    const TModelParams& p = s.params;
    return {Bits(p.x1), Bits(p.f0), Bits(p.Ku), Bits(p.Kf), Bits(p.u0), Bits(p.a2), Bits(p.a1), Bits(p.tay1),
        Bits(p.tay2), Bits(p.alfa1), Bits(p.alfa2), Bits(p.alfastep), static_cast<std::uint32_t>(p.factor),
        Bits(p.tfinite), Bits(p.dt), Bits(s.coeffs.Ke), Bits(s.coeffs.b2), Bits(s.coeffs.b1), Bits(s.alfaCur)};
}

// What loading the settings told its observer.
class SettingsRecorder : public SettingsObserver {
public:
    void SettingsFileRead(const std::string& path, bool found) override { files.push_back({path, found}); }
    void ValueRead(std::string_view section, std::string_view key, ValueOrigin origin) override
    {
        values.push_back({std::string(section), std::string(key), origin});
    }
    void Finding(const SettingsFinding& finding) override { findings.push_back(finding); }

    struct File {
        std::string path;
        bool found;
    };
    struct Value {
        std::string section;
        std::string key;
        ValueOrigin origin;
        bool operator==(const Value&) const = default;
    };
    std::vector<File> files;
    std::vector<Value> values;
    std::vector<SettingsFinding> findings;
};

// What a sweep told its progress observer.
class ProgressRecorder : public SweepProgress {
public:
    void SweepStarted(std::int64_t runsPlanned, std::int64_t stepsPerRun) override
    {
        starts.push_back({runsPlanned, stepsPerRun});
    }
    void RunDone(float alfa, std::int64_t runsDone) override { runs.push_back({test::Bits(alfa), runsDone}); }

    struct Start {
        std::int64_t runsPlanned;
        std::int64_t stepsPerRun;
        bool operator==(const Start&) const = default;
    };
    struct Run {
        std::uint32_t alfaBits;
        std::int64_t runsDone;
        bool operator==(const Run&) const = default;
    };
    std::vector<Start> starts;
    std::vector<Run> runs;
};

inline const char* FaultName(const std::optional<FaultKind>& kind)
{
    return kind ? FaultMessage(*kind) : "no fault";
}

} // namespace modal::fuzz
