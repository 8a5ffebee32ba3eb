#include "model/core/file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace modal {

namespace {

// Read by signal handlers, so a plain pointer that is always lock-free.
std::atomic<const char*> g_pendingTemporary{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

FileWriteFailure Failure(int error)
{
    return {error, std::strerror(error)};
}

FileWriteFailure Failure(int error, const std::string& reason)
{
    return {error, reason};
}

// Signals held back while a step that must not be cut runs: a handler that
// came in between would not know the temporary file's name yet.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &m_old);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_old;
};

// A descriptor of this process open for writing on the file st describes.
int OwnDescriptorOf(const struct stat& st)
{
    const auto matches = [&st](int fd) {
        struct stat open { };
        if (fstat(fd, &open) != 0 || open.st_dev != st.st_dev || open.st_ino != st.st_ino) return false;
        const int flags = fcntl(fd, F_GETFL);
        return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
    };
    if (DIR* listing = opendir("/proc/self/fd")) {
        int found = -1;
        const int own = dirfd(listing);
        while (const dirent* entry = readdir(listing)) {
            char* end = nullptr;
            const long fd = std::strtol(entry->d_name, &end, 10);
            if (end == entry->d_name || *end != '\0' || fd == own || fd > INT_MAX) continue;
            if (matches(static_cast<int>(fd))) {
                found = static_cast<int>(fd);
                break;
            }
        }
        closedir(listing);
        return found;
    }
    for (int fd = 0; fd < 1024; ++fd) {
        if (matches(fd)) return fd;
    }
    return -1;
}

// A device or a FIFO, written as it is. A FIFO nobody reads fails at once
// instead of waiting for a reader.
std::optional<FileWriteFailure> WriteInPlace(const std::string& path, std::string_view content)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Failure(errno);
    const int flags = fcntl(fd, F_GETFL);
    int error = flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? errno : 0;
    if (error == 0) error = WriteAllTo(fd, content);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return Failure(error);
    return std::nullopt;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hidden name beside the target made from its own name, cut (at a whole
// UTF-8 character) so that with the random tail it stays within the folder's
// limit on names: a target of the longest name allowed still gets one.
std::string TemporaryName(const std::string& folder, const std::string& target, std::uint64_t random)
{
    long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0) limit = NAME_MAX;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string tail = ".";
    for (int i = 0; i < 6; ++i) {
        tail += kLetters[random % 62];
        random /= 62;
    }
    std::string name = NameOf(target);
    const std::size_t room = static_cast<std::size_t>(limit) - 1 - tail.size();
    if (name.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return (folder == "/" ? "/" : folder + "/") + "." + name + tail;
}

class TemporaryFile {
public:
    // Made with the permissions a new file gets: 0666 less the umask, which
    // the system applies.
    explicit TemporaryFile(const std::string& target)
    {
        const std::string folder = FolderOf(target);
        std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (static_cast<std::uint64_t>(getpid()) << 32) ^ reinterpret_cast<std::uintptr_t>(this);
        for (int attempt = 0; attempt < 100; ++attempt) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            const std::string path = TemporaryName(folder, target, seed >> 16);
            SignalsHeld held;
            m_fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                m_path = path;
                Publish();
                return;
            }
            if (errno != EEXIST) break;
        }
        m_error = errno;
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0) close(m_fd);
        if (!m_path.empty()) {
            unlink(m_path.c_str());
            Withdraw();
        }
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
        // A handler that runs before the name is withdrawn finds nothing there.
        Withdraw();
        m_path.clear();
        return 0;
    }

private:
    void Publish()
    {
        const char* none = nullptr;
        m_published = g_pendingTemporary.compare_exchange_strong(none, m_path.c_str());
    }
    void Withdraw()
    {
        if (m_published) g_pendingTemporary.store(nullptr);
        m_published = false;
    }

    std::string m_path;
    int m_fd = -1;
    int m_error = 0;
    bool m_published = false;
};

std::optional<FileWriteFailure> ReplaceRegularFile(
    const std::string& target, const struct stat* existing, std::string_view content)
{
    TemporaryFile temporary(target);
    if (temporary.fd() < 0) {
        return Failure(temporary.error(),
            std::string("cannot create a temporary file beside it: ") + std::strerror(temporary.error()));
    }
    int error = 0;
    if (existing != nullptr) {
        // Keeping the owner needs privilege, and the group membership of it;
        // what the system refuses leaves the writer's own.
        if (fchown(temporary.fd(), existing->st_uid, existing->st_gid) != 0) {
            static_cast<void>(fchown(temporary.fd(), static_cast<uid_t>(-1), existing->st_gid));
        }
        if (fchmod(temporary.fd(), existing->st_mode & 07777) != 0) error = errno;
    }
    if (error == 0) error = WriteAllTo(temporary.fd(), content);
    if (error == 0 && fsync(temporary.fd()) != 0) error = errno;
    if (error == 0) error = temporary.CloseAndRename(target);
    if (error != 0) return Failure(error);
    return std::nullopt;
}

// What a file held before a set was written, to give it back.
struct Held {
    enum class Kind { Absent, Bytes, Unknown } kind = Kind::Unknown;
    std::string bytes;
};

Held HeldAt(const std::string& path)
{
    struct stat st { };
    if (lstat(path.c_str(), &st) != 0) return {errno == ENOENT ? Held::Kind::Absent : Held::Kind::Unknown, {}};
    // Only a regular file is replaced; anything else is written as it is.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || OwnDescriptorOf(st) >= 0) return {};
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    Held held{Held::Kind::Bytes, {}};
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            close(fd);
            return {};
        }
        if (got == 0) break;
        held.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return held;
}

bool GiveBack(const std::string& path, const Held& held)
{
    switch (held.kind) {
    case Held::Kind::Absent:
        return unlink(path.c_str()) == 0 || errno == ENOENT;
    case Held::Kind::Bytes:
        return !WriteFileWhole(path, held.bytes);
    case Held::Kind::Unknown:
        break;
    }
    return false;
}

} // namespace

int WriteAllTo(int fd, std::string_view data)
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

std::optional<FileWriteFailure> WriteFileWhole(const std::string& path, std::string_view content)
{
    if (path.empty()) return Failure(ENOENT);
    struct stat link { };
    if (lstat(path.c_str(), &link) != 0) {
        if (errno != ENOENT) return Failure(errno);
        // A new file: the folder must let this user add it.
        if (faccessat(AT_FDCWD, FolderOf(path).c_str(), W_OK | X_OK, AT_EACCESS) != 0) return Failure(errno);
        return ReplaceRegularFile(path, nullptr, content);
    }
    struct stat st = link;
    if (S_ISLNK(link.st_mode) && stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return Failure(ENOENT, "the symbolic link points to a missing file");
        return Failure(errno);
    }
    if (const int fd = OwnDescriptorOf(st); fd >= 0) {
        if (const int error = WriteAllTo(fd, content)) return Failure(error);
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) return Failure(EISDIR);
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return Failure(errno);
    if (!S_ISREG(st.st_mode)) return WriteInPlace(path, content);
    if (!S_ISLNK(link.st_mode)) return ReplaceRegularFile(path, &st, content);
    // The link keeps pointing where it did: the file it names is replaced.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return Failure(errno);
    const std::string target = resolved;
    std::free(resolved);
    return ReplaceRegularFile(target, &st, content);
}

std::optional<FilesWriteFailure> WriteFilesWhole(const std::vector<FileContent>& files)
{
    std::vector<Held> before;
    before.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        before.push_back(HeldAt(files[i].path));
        auto failure = WriteFileWhole(files[i].path, files[i].content);
        if (!failure) continue;
        FilesWriteFailure f{i, std::move(*failure), {}};
        for (std::size_t j = i; j-- > 0;) {
            if (!GiveBack(files[j].path, before[j])) f.notRestored.insert(f.notRestored.begin(), j);
        }
        return f;
    }
    return std::nullopt;
}

const char* PendingTemporaryFile()
{
    return g_pendingTemporary.load();
}

} // namespace modal
