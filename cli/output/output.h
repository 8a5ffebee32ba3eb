#pragma once

// Everything the command line writes goes through here: whole buffers,
// every write checked, files replaced only when complete and only where the
// user could write them.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/output/exit_codes.h"

namespace modal::cli {

// A write that failed: the message names the file and the system's reason.
class OutputError : public std::runtime_error {
public:
    OutputError(const std::string& message, int status, int error)
        : std::runtime_error(message), m_status(status), m_error(error)
    {
    }
    int status() const { return m_status; }
    int error() const { return m_error; } // errno of the failure
private:
    int m_status;
    int m_error;
};

// Writes all of data to fd, resuming after signals and short writes, as
// WriteAllTo of model/core/file_writer.h does. Returns 0, or the errno of the failure.
int WriteAll(int fd, std::string_view data);

// "-" names stdout.
inline bool IsStdout(const std::string& path)
{
    return path == "-";
}

// Puts content at path: "-" writes it to stdout (74 on failure); any other
// path goes through WriteFileWhole of model/core/file_writer.h (73 on failure,
// with the file and the reason). Throws OutputError.
void WriteOutput(const std::string& path, std::string_view content);

// Tells the user on stderr: "modal-synth-cli: " and the text, a line.
void Say(const std::string& text);

// Writes one output, telling a failure; returns the exit status it calls
// for, or 0.
int Put(const std::string& path, const std::string& content);

// Makes one output's content and writes it as Put does. A reason that make
// gives instead of the content is told as the file's failure (73); running
// out of memory on the way (71) leaves the file as it was.
int PutOutput(const std::string& path, const std::function<std::string(std::string& reason)>& make);

// True when both paths name the same file: the same device and inode when
// they exist, or the same path once made absolute and normalised.
bool SameFile(const std::string& a, const std::string& b);

} // namespace modal::cli
