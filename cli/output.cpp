/*
 * Sends whole buffers to a descriptor or a file, turning each failed write into an OutputError
 * that carries an exit status and the system's reason, and tells whether two paths name one file.
 */
#include "cli/output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "model/file_writer.h"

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

// Existing files match by device and inode, which catches links; if either stat fails, both paths
// are made absolute and normalised with errors ignored, so a not-yet-made ./out.csv still matches
// out.csv.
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
