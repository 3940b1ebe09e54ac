// Files in and out, one way for every program: all of a buffer written, a
// whole file read up to a limit, and outputs written so that nothing is
// destroyed: a regular file by a temporary name beside it, renamed over it
// when complete; a device, FIFO or socket written into as it is; "-" as
// standard output. Failures are errno values or one of the few below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Failures that have no errno value of their own (errno values are > 0).
// clang-format off
constexpr int IoTooLarge        = -1;  // reading: the file is larger than the limit
constexpr int IoFifo            = -2;  // reading: a named pipe, not a regular file
constexpr int IoDevice          = -3;  // reading: a device, not a regular file
constexpr int IoSocket          = -4;  // reading: a socket, not a regular file
constexpr int IoTerminal        = -5;  // writing: the target is a terminal
constexpr int IoStdoutTerminal  = -6;  // writing "-": standard output is a terminal
constexpr int IoBlockDevice     = -7;  // writing: a block device is never written to or replaced
constexpr int IoDanglingLink    = -8;  // writing: a symbolic link to a file that does not exist
// clang-format on

// The reason for a failure, as messages give it after "PATH: ".
std::string io_failure_text(int failure);

// --- The clock ------------------------------------------------------------------

// CLOCK_MONOTONIC in nanoseconds and in whole milliseconds: time that never
// goes back, for deadlines and waits.
std::int64_t monotonic_ns();
std::int64_t monotonic_ms();

// --- Writing and reading -----------------------------------------------------

// Writes all the bytes, again after an interruption; 0 or an errno value
// (ENOSPC when the file takes no more).
int write_all(int fd, const void* bytes, std::size_t size);

// Reads an open file to its end, replacing bytes; 0, an errno value, or
// IoTooLarge once more than limit bytes come.
int read_whole_fd(int fd, std::size_t limit, std::string& bytes);

// Reads a whole file of at most limit bytes. Only a regular file is read:
// it is opened without blocking, so a FIFO with no writer cannot hang.
int read_whole_file(const std::string& path, std::size_t limit, std::string& bytes);

// --- Which file ------------------------------------------------------------------

// A file as the system knows it (its device and inode), whatever name it is
// reached by: a link, a hard link, another spelling of the path.
struct FileIdentity {
    std::uint64_t device;
    std::uint64_t inode;
};
// The file a path names, a symbolic link followed ("-": standard output);
// false when there is none.
bool path_identity(const std::string& path, FileIdentity& identity);
bool same_file(const FileIdentity& a, const FileIdentity& b);

// --- Outputs -------------------------------------------------------------------

// An output being written. Where the target is a character device, a FIFO or
// a socket, or "-" (standard output), the bytes go straight into it; else
// into a new temporary file beside the file that is meant (a symbolic
// link's target: the link stays), renamed over it by output_commit.
struct OutputFile {
    int fd = -1;            // where the bytes go; -1 when nothing is open
    std::string path;       // the target, or the file the temporary one becomes (a link resolved)
    std::string temp_path;  // the temporary file; empty when written into the target as it is
};

// How an output reaches a regular file.
enum class OutputWay {
    when_complete,  // by a temporary name, renamed when complete: never half a file
    as_it_goes,     // truncated and written as it goes (a live recording)
};

// Opens the output for a target path; 0 or a failure, with nothing made.
// A replaced regular file keeps its permission bits (and, where the system
// lets us, its owner); a new one gets 0666 less the umask. A file we could
// not open for writing is not replaced either. A terminal is refused.
int output_open(OutputFile& out, const std::string& target, OutputWay way = OutputWay::when_complete);
// Closes the output (a caller that closed out.fd itself sets it to -1) and
// renames the temporary file into place; 0 or the first failure, after which
// the temporary file is gone. Out is closed either way.
int output_commit(OutputFile& out);
// After a failure: the output closed and its temporary file removed.
void output_discard(OutputFile& out);

// The whole output at once: output_open, write_all, output_commit.
int write_output_file(const std::string& target, const void* bytes, std::size_t size);

// A new file that must not exist yet (O_EXCL), mode 0666 less the umask,
// written whole; on a failure it is removed again. 0 or an errno value.
int write_new_file(const std::string& path, const void* bytes, std::size_t size);

// --- Temporary files and directories -----------------------------------------------

// The counter that keeps this process's temporary names apart; the next
// name tried is .korvex-PID-next.tmp. Written by: create_temp_file.
extern unsigned next_temp_number;

// Creates a new file by a fresh name in directory with O_EXCL (a name that
// exists, whatever it is, is never opened: the next number is tried), mode
// 0666 less the umask. 0, its fd and name; or an errno value.
int create_temp_file(const std::string& directory, std::string& temp_path, int& fd);
// Says that a temporary file has been renamed or removed: a signal no longer removes it.
void forget_temp_file(const std::string& temp_path);

// Makes a new directory by a fresh name inside directory, for its owner
// only (mode 0700); 0 and its path, or an errno value.
int create_temp_directory(const std::string& directory, std::string& temp_path);

// The directory part of a path: "." for a bare name, "/" for one in the root.
std::string directory_of(const std::string& path);

// Installs handlers for the signals that end a program (SIGHUP, SIGINT,
// SIGQUIT, SIGTERM) that remove the temporary files still open and then
// end it by the same signal; and ignores SIGXFSZ, so a file-size limit is a
// write failure (EFBIG) reported like a full disk. For programs without a
// terminal to restore (korvex-export, korvex-convert, korvex --html).
void remove_temp_files_on_signals();
