#include "cli/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace modal::cli {

namespace {

std::string Reason(int error)
{
    return std::strerror(error);
}

[[noreturn]] void Fail(const std::string& path, int error)
{
    throw OutputError("Cannot write " + path + ": " + Reason(error), kExitCantCreate, error);
}

// The permissions a new file gets: 0666 less the process's umask.
mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target)
    {
        const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
        std::string name = target.filename().string();
        name.insert(name.begin(), '.');
        name += ".XXXXXX";
        m_path = (folder / name).string();
        m_fd = mkstemp(m_path.data());
        if (m_fd < 0) {
            m_error = errno;
            m_path.clear();
        }
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0) close(m_fd);
        if (!m_path.empty()) unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return m_fd; }
    int error() const { return m_error; } // errno when the file could not be made

    // Returns 0 or errno; afterwards the destructor has nothing to undo.
    int CloseAndRename(const std::string& target)
    {
        const int fd = m_fd;
        m_fd = -1;
        if (close(fd) != 0) return errno;
        if (rename(m_path.c_str(), target.c_str()) != 0) return errno;
        m_path.clear();
        return 0;
    }

private:
    std::string m_path;
    int m_fd = -1;
    int m_error = 0;
};

void WriteInPlace(const std::string& path, std::string_view content)
{
    // A pipe nobody reads fails at once instead of waiting for a reader.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) Fail(path, errno);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int error = WriteAll(fd, content);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) Fail(path, error);
}

} // namespace

int WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

void WriteOutput(const std::string& path, std::string_view content)
{
    if (IsStdout(path)) {
        if (const int error = WriteAll(STDOUT_FILENO, content)) {
            throw OutputError("Cannot write to stdout: " + Reason(error), kExitIoError, error);
        }
        return;
    }
    std::filesystem::path target = path;
    struct stat existing { };
    const bool exists = stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) Fail(path, EISDIR);
    if (exists && !S_ISREG(existing.st_mode)) {
        WriteInPlace(path, content);
        return;
    }
    // A symbolic link keeps pointing where it did: the file it names is replaced.
    std::error_code ignored;
    if (exists && std::filesystem::is_symlink(target, ignored)) target = std::filesystem::canonical(target, ignored);

    TemporaryFile temporary(target);
    if (temporary.fd() < 0) Fail(path, temporary.error());
    const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();
    int error = fchmod(temporary.fd(), mode) != 0 ? errno : 0;
    if (error == 0) error = WriteAll(temporary.fd(), content);
    if (error == 0 && fsync(temporary.fd()) != 0) error = errno;
    if (error == 0) error = temporary.CloseAndRename(target.string());
    if (error != 0) Fail(path, error);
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
