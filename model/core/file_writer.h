#pragma once

// The one way the program puts a file on disk, for the window and the
// command line alike: whole or not at all, every step checked, and never
// over a file the user could not have written with a shell's ">".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modal {

// Why a file was not written: the errno of the failure and the text to show
// after the file's name.
struct FileWriteFailure {
    int error = 0;
    std::string reason;
};

// Writes all of data to fd, resuming after signals and short writes.
// Returns 0, or the errno of the failure.
int WriteAllTo(int fd, std::string_view data);

// Puts content at path:
// - a path that is one of the process's own descriptors open for writing
//   (/dev/stdout, /proc/self/fd/N, or the file stdout is redirected to) is
//   written through that descriptor at its position, after what the process
//   wrote there before;
// - a device or a FIFO is opened and written as it is, never truncated;
// - a regular file, or a new one, is written to a temporary file in the same
//   folder, synced and renamed over it, so the old file stays whole until the
//   new one is complete; a symbolic link keeps pointing where it did, and the
//   file keeps its permissions (and its owner and group where the system
//   allows).
// Refused: a folder; a file the user may not write, or a new file in a folder
// the user may not write (a privileged user may, as in a shell); a symbolic
// link to a missing file or a loop of links.
std::optional<FileWriteFailure> WriteFileWhole(const std::string& path, std::string_view content);

// One file of a set written together.
struct FileContent {
    std::string path;
    std::string_view content;
};

// Why a set of files was not written: the file that failed and why, and the
// files written before it that could not be given back what they held.
struct FilesWriteFailure {
    std::size_t index = 0;
    FileWriteFailure failure;
    std::vector<std::size_t> notRestored;
};

// Puts each content at its path as WriteFileWhole does, as one: when a file
// fails, each file written before it gets back what it held (one that was
// not there is removed), so the set is written whole or left as it was.
// A file that cannot be given back (one that could not be read before, or a
// device, a FIFO or this process's own output) is named in notRestored.
std::optional<FilesWriteFailure> WriteFilesWhole(const std::vector<FileContent>& files);

// The temporary file being written, or null: a signal handler that ends the
// process removes it with unlink(2) first. Safe to call in a signal handler.
const char* PendingTemporaryFile();

} // namespace modal
