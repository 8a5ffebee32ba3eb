/*
 * Carries the command line's writes: a whole buffer goes to a descriptor, to stdout for "-", or
 * into a file replaced whole, and each failure becomes a line on stderr and an exit status.
 * PutOutput builds the content through a callback and hands it to Put, which catches the
 * OutputError that WriteOutput throws.
 */
#include "cli/output/output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <new>

#include "model/core/file_writer.h"

namespace modal::cli {

namespace {

std::string Reason(int error)
{
    return std::strerror(error);
}

} // namespace

int WriteAll(int fd, std::string_view data)
{
    return WriteAllTo(fd, data);
}

void WriteOutput(const std::string& path, std::string_view content)
{
    if (IsStdout(path)) {
        if (const int error = WriteAll(STDOUT_FILENO, content)) {
            throw OutputError("Cannot write to stdout: " + Reason(error), kExitIoError, error);
        }
        return;
    }
    if (const auto failure = WriteFileWhole(path, content)) {
        throw OutputError("Cannot write " + path + ": " + failure->reason, kExitCantCreate, failure->error);
    }
}

void Say(const std::string& text)
{
    WriteAll(STDERR_FILENO, "modal-synth-cli: " + text + "\n");
}

// Turns an OutputError from WriteOutput into its message on stderr and its status: 74 when stdout
// failed, 73 when a file could not be written.
int Put(const std::string& path, const std::string& content)
{
    try {
        WriteOutput(path, content);
        return 0;
    } catch (const OutputError& error) {
        Say(error.what());
        return error.status();
    }
}

int PutOutput(const std::string& path, const std::function<std::string(std::string& reason)>& make)
{
    try {
        std::string reason;
        const std::string content = make(reason);
        // A reason from make stands for the content: nothing is written, the file keeps its old
        // contents, and the status is 73.
        if (!reason.empty()) {
            Say("Cannot write " + path + ": " + reason);
            return kExitCantCreate;
        }
        return Put(path, content);
    } catch (const std::bad_alloc&) {
        Say("Cannot write " + path + ": out of memory");
        return kExitOutOfMemory;
    }
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first { };
    struct stat second { };
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0) {
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    std::error_code ignored;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(a, ignored), ignored) ==
        std::filesystem::weakly_canonical(std::filesystem::absolute(b, ignored), ignored);
}

} // namespace modal::cli
