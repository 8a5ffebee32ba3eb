#pragma once

// The command line's exit statuses, all in one place; the manual page's
// EXIT STATUS lists the same. Above 63 they are those of sysexits.h.

namespace modal::cli {

// An arithmetic fault stopped the command; what was computed until then is
// still written.
inline constexpr int kExitFault = 1;
// The alfa given does not read as a number.
inline constexpr int kExitBadAlfa = 2;
// A merge whose shards do not make one study.
inline constexpr int kExitShardsRefused = 3;
// EX_USAGE: the words do not make a command.
inline constexpr int kExitUsage = 64;
// EX_DATAERR: --strict and the settings file has findings.
inline constexpr int kExitFindings = 65;
// EX_NOINPUT: a shard that cannot be read or is not the JSON of a band study.
inline constexpr int kExitNoInput = 66;
// EX_OSERR: the system refused the memory the command needs.
inline constexpr int kExitOutOfMemory = 71;
// EX_CANTCREAT: an output file cannot be made or replaced.
inline constexpr int kExitCantCreate = 73;
// EX_IOERR: writing an output failed.
inline constexpr int kExitIoError = 74;

} // namespace modal::cli
