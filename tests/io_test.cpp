// The file utilities: outputs written by a temporary name keep a replaced
// file's permission bits and give a new one the umask's, never open a name
// that exists (O_EXCL), write through symbolic links and into devices,
// FIFOs, sockets and standard output without replacing them, and leave
// nothing half-written; whole files read without hanging on what is not one.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "io/io.hpp"
#include "test_support.hpp"

namespace {

struct stat status_of(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

int write_text(const std::string& target, const std::string& text) {
    return write_output_file(target, text.data(), text.size());
}

// The umask set for one scope, the old one put back.
struct UmaskScope {
    explicit UmaskScope(mode_t mask) : saved(umask(mask)) {}
    ~UmaskScope() { umask(saved); }
    mode_t saved;
};

// A new file gets 0666 less the umask; a replaced one keeps its own bits,
// whatever the umask, and nothing but the file is left in the directory.
TEST(IoOutputs, PermissionBitsOfNewAndReplacedFiles) {
    const struct {
        const char* what;
        int existing_mode;  // -1: no file there before
        mode_t mask;
        mode_t expected;
    } cases[] = {
        {"new, umask 022", -1, 022, 0644},
        {"new, umask 077", -1, 077, 0600},
        {"new, umask 0", -1, 0, 0666},
        {"replaced 0600 under umask 0", 0600, 0, 0600},
        {"replaced 0755 under umask 077", 0755, 077, 0755},
        {"replaced 0604 under umask 022", 0604, 022, 0604},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string target = dir.path + "/out.gif";
        if (c.existing_mode >= 0) {
            dir.write("out.gif", "old");
            ASSERT_EQ(chmod(target.c_str(), static_cast<mode_t>(c.existing_mode)), 0);
        }
        UmaskScope scope(c.mask);
        ASSERT_EQ(write_text(target, "new"), 0);
        EXPECT_EQ(file_text(target), "new");
        EXPECT_EQ(status_of(target).st_mode & 07777, c.expected);
        EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"out.gif"});
    }
}

// The temporary names are taken with O_EXCL: a link or a file already
// standing at the next names is neither followed nor touched.
TEST(IoOutputs, TemporaryNamesNeverOpenWhatExists) {
    TempDir dir;
    const std::string victim = dir.write("victim", "keep me");
    const auto name_at = [&](unsigned number) {
        return dir.path + "/.korvex-" + std::to_string(getpid()) + "-" + std::to_string(number) + ".tmp";
    };
    next_temp_number = 1000;
    ASSERT_EQ(symlink(victim.c_str(), name_at(1000).c_str()), 0);
    std::ofstream(name_at(1001)) << "someone else's";
    ASSERT_EQ(write_text(dir.path + "/out.cast", "cast"), 0);
    EXPECT_EQ(file_text(dir.path + "/out.cast"), "cast");
    EXPECT_EQ(file_text(victim), "keep me");
    EXPECT_TRUE(S_ISLNK(status_of(name_at(1000)).st_mode));
    EXPECT_EQ(file_text(name_at(1001)), "someone else's");
    const std::string planted = ".korvex-" + std::to_string(getpid());
    EXPECT_EQ(names_in(dir.path),
              (std::vector<std::string>{planted + "-1000.tmp", planted + "-1001.tmp", "out.cast", "victim"}));
}

// A symbolic link is written through: the file it points to is replaced
// (keeping its bits), the link stays a link. A link to nothing is refused
// and makes nothing where it points.
TEST(IoOutputs, SymbolicLinksAreWrittenThrough) {
    TempDir dir;
    std::filesystem::create_directory(dir.path + "/real");
    const std::string real = dir.write("real/show.gif", "old");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    const std::string link = dir.path + "/show.gif";
    ASSERT_EQ(symlink("real/show.gif", link.c_str()), 0);
    ASSERT_EQ(write_text(link, "new"), 0);
    EXPECT_TRUE(S_ISLNK(status_of(link).st_mode));
    EXPECT_EQ(file_text(real), "new");
    EXPECT_EQ(status_of(real).st_mode & 0777, 0640u);
    EXPECT_EQ(names_in(dir.path + "/real"), std::vector<std::string>{"show.gif"});

    const std::string dangling = dir.path + "/dangling.gif";
    ASSERT_EQ(symlink("real/missing.gif", dangling.c_str()), 0);
    EXPECT_EQ(write_text(dangling, "new"), IoDanglingLink);
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/real/missing.gif"));
    EXPECT_TRUE(S_ISLNK(status_of(dangling).st_mode));
}

// The temporary file is made beside the link's target, not beside the link:
// a link from another file system still gets its file replaced (a rename
// cannot cross file systems).
TEST(IoOutputs, TemporaryFileGoesBesideTheLinksTarget) {
    TempDir dir;
    char pattern[] = "/dev/shm/korvex-test-XXXXXX";
    if (!std::filesystem::is_directory("/dev/shm") || mkdtemp(pattern) == nullptr)
        GTEST_SKIP() << "no /dev/shm to hold a link on another file system";
    const std::string other = pattern;
    struct stat here {
    }, there{};
    stat(dir.path.c_str(), &here);
    stat(other.c_str(), &there);
    if (here.st_dev == there.st_dev) {
        std::filesystem::remove_all(other);
        GTEST_SKIP() << "/dev/shm and /tmp are one file system here";
    }
    const std::string real = dir.write("show.cast", "old");
    const std::string link = other + "/show.cast";
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    const int result = write_text(link, "new");
    const bool link_kept = S_ISLNK(status_of(link).st_mode);
    std::filesystem::remove_all(other);
    ASSERT_EQ(result, 0) << io_failure_text(result);
    EXPECT_TRUE(link_kept);
    EXPECT_EQ(file_text(real), "new");
}

// A write that fails half-way (here the file-size limit: EFBIG, as a full
// disk gives ENOSPC) leaves the old file as it was and no temporary file.
TEST(IoOutputs, AFailedWriteLeavesTheOldFile) {
    TempDir dir;
    const std::string target = dir.write("show.gif", "the old show");
    const std::string big(64 * 1024, 'x');
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto old_handler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const int result = write_text(target, big);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(result, EFBIG) << io_failure_text(result);
    EXPECT_EQ(file_text(target), "the old show");
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"show.gif"});
}

// The last step failing (the target turned into a directory meanwhile, so
// the rename is refused) leaves no temporary file beside it.
TEST(IoOutputs, AFailedRenameLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string target = dir.write("show.gif", "the old show");
    OutputFile out;
    ASSERT_EQ(output_open(out, target), 0);
    ASSERT_EQ(write_all(out.fd, "the new show", 12), 0);
    ASSERT_EQ(std::remove(target.c_str()), 0);
    ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    dir.write("show.gif/inside", "x");
    EXPECT_NE(output_commit(out), 0);
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"show.gif"});
    EXPECT_EQ(names_in(target), std::vector<std::string>{"inside"});
}

// Refused before anything is made: a directory, a block device.
TEST(IoOutputs, RefusedTargetsAreLeftAsTheyAre) {
    TempDir dir;
    EXPECT_EQ(write_text(dir.path, "x"), EISDIR);
    if (geteuid() == 0) {
        // A block node of a device that is not there: refused without being opened.
        const std::string node = dir.path + "/disk";
        ASSERT_EQ(mknod(node.c_str(), S_IFBLK | 0600, makedev(7, 250)), 0);
        EXPECT_EQ(write_text(node, "x"), IoBlockDevice);
        EXPECT_TRUE(S_ISBLK(status_of(node).st_mode));
    }
    EXPECT_EQ(write_text(dir.path + "/missing/show.gif", "x"), ENOENT);
    EXPECT_EQ(names_in(dir.path).size(), geteuid() == 0 ? 1u : 0u);
}

// Character devices are written into and stay what they are: a null
// device takes everything, a full one reports the write's failure.
TEST(IoOutputs, DeviceNodesAreWrittenIntoNotReplaced) {
    if (geteuid() != 0) GTEST_SKIP() << "making device nodes needs root";
    TempDir dir;
    const struct {
        const char* name;
        unsigned minor;  // of the memory devices, major 1
        int result;
    } cases[] = {
        {"null", 3, 0},
        {"full", 7, ENOSPC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string node = dir.path + "/" + c.name;
        ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, c.minor)), 0);
        EXPECT_EQ(write_text(node, std::string(10000, 'x')), c.result);
        const struct stat status = status_of(node);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
        EXPECT_EQ(status.st_rdev, makedev(1, c.minor));
    }
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"full", "null"}));
}

// A FIFO gets the bytes (when its reader comes) and stays a FIFO; so does
// a socket, connected to.
TEST(IoOutputs, FifosAndSocketsGetTheBytes) {
    TempDir dir;
    const std::string text(100000, 'g');  // more than a pipe holds at once
    const std::string fifo = dir.path + "/show.gif";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = file_text(fifo); });
    EXPECT_EQ(write_text(fifo, text), 0);
    reader.join();
    EXPECT_EQ(got, text);
    EXPECT_TRUE(S_ISFIFO(status_of(fifo).st_mode));

    const std::string socket_path = dir.path + "/show.sock";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket_path.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    std::string received;
    std::thread server([&] {
        const int connection = accept(listener, nullptr, nullptr);
        char block[4096];
        for (ssize_t n; (n = read(connection, block, sizeof block)) > 0;)
            received.append(block, static_cast<std::size_t>(n));
        close(connection);
    });
    EXPECT_EQ(write_text(socket_path, text), 0);
    server.join();
    close(listener);
    EXPECT_EQ(received, text);
    EXPECT_TRUE(S_ISSOCK(status_of(socket_path).st_mode));
}

// "-" is standard output: a pipe gets the bytes, a terminal is refused;
// standard output stays open for the program either way.
TEST(IoOutputs, DashIsStandardOutputUnlessATerminal) {
    const int saved = dup(STDOUT_FILENO);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    dup2(pipe_ends[1], STDOUT_FILENO);
    close(pipe_ends[1]);
    const int to_pipe = write_text("-", "GIF89a");
    int controller = -1, terminal = -1;
    ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
    dup2(terminal, STDOUT_FILENO);
    const int to_terminal = write_text("-", "GIF89a");
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(terminal);
    close(controller);
    EXPECT_EQ(to_pipe, 0);
    char got[16] = {};
    EXPECT_EQ(read(pipe_ends[0], got, sizeof got), 6);
    EXPECT_STREQ(got, "GIF89a");
    close(pipe_ends[0]);
    EXPECT_EQ(to_terminal, IoStdoutTerminal);
}

// A link to what an open descriptor holds (out.gif -> /dev/stdout, with
// standard output a pipe) is written into, as the pipe it leads to: such a
// link names no path that could be resolved. The link stays.
TEST(IoOutputs, LinkToADescriptorsPipeIsWrittenInto) {
    TempDir dir;
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const std::string link = dir.path + "/out.gif";
    ASSERT_EQ(symlink(("/proc/self/fd/" + std::to_string(pipe_ends[1])).c_str(), link.c_str()), 0);
    for (const OutputWay way : {OutputWay::when_complete, OutputWay::as_it_goes}) {
        OutputFile out;
        ASSERT_EQ(output_open(out, link, way), 0);
        EXPECT_TRUE(out.temp_path.empty()) << "written into the pipe, no temporary file";
        EXPECT_EQ(write_all(out.fd, "GIF89a", 6), 0);
        EXPECT_EQ(output_commit(out), 0);
        char got[16] = {};
        EXPECT_EQ(read(pipe_ends[0], got, sizeof got), 6);
        EXPECT_STREQ(got, "GIF89a");
    }
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    EXPECT_TRUE(S_ISLNK(status_of(link).st_mode));
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"out.gif"});
}

// Written as it goes (a live recording): truncated in place, so the file
// keeps its inode and bits; a link is written through there too.
TEST(IoOutputs, AsItGoesTruncatesInPlace) {
    TempDir dir;
    const std::string real = dir.write("rec", "an older and longer recording");
    ASSERT_EQ(chmod(real.c_str(), 0620), 0);
    const std::string link = dir.path + "/rec.link";
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    const ino_t inode = status_of(real).st_ino;
    OutputFile out;
    ASSERT_EQ(output_open(out, link, OutputWay::as_it_goes), 0);
    EXPECT_EQ(write_all(out.fd, "new", 3), 0);
    EXPECT_EQ(output_commit(out), 0);
    EXPECT_EQ(file_text(real), "new");
    EXPECT_EQ(status_of(real).st_ino, inode);
    EXPECT_EQ(status_of(real).st_mode & 0777, 0620u);
    EXPECT_TRUE(S_ISLNK(status_of(link).st_mode));
}

// A signal that ends the program removes the temporary files still open,
// then ends it by that signal; a file already renamed is left alone.
TEST(IoOutputs, EndingSignalsRemoveTemporaryFiles) {
    TempDir dir;
    const std::string kept = dir.path + "/kept.gif";
    const pid_t child = fork();
    if (child == 0) {
        remove_temp_files_on_signals();
        std::string temp_path;
        int fd = -1;
        if (create_temp_file(dir.path, temp_path, fd) != 0 || write_text(kept, "kept") != 0) _exit(1);
        raise(SIGTERM);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"kept.gif"});
}

// Reading: a regular file whole; what is not one fails at once, a FIFO
// with no writer included; a file over the limit fails.
TEST(IoReading, OnlyRegularFilesWithinTheLimit) {
    TempDir dir;
    dir.write("art.ans", "ABC");
    const std::string fifo = dir.path + "/fifo.ans";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path + "/folder.ans");
    const struct {
        std::string path;
        std::size_t limit;
        int result;
        const char* bytes;
    } cases[] = {
        {dir.path + "/art.ans", 3, 0, "ABC"},
        {dir.path + "/art.ans", 2, IoTooLarge, ""},
        {fifo, 100, IoFifo, ""},
        {dir.path + "/folder.ans", 100, EISDIR, ""},
        {"/dev/null", 100, IoDevice, ""},
        {dir.path + "/missing.ans", 100, ENOENT, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string bytes = "stale";
        EXPECT_EQ(read_whole_file(c.path, c.limit, bytes), c.result);
        EXPECT_EQ(bytes, c.bytes);
    }
    EXPECT_EQ(io_failure_text(IoFifo), "it is a named pipe (FIFO), not a regular file");
}

}  // namespace
