// A deck's documents put into OUTDIR all or not at all. They are written
// into a hidden temporary directory inside OUTDIR (the same file system, so
// every move is a rename), then moved in one by one, each older document
// they replace kept as a backup until all are in; any failure moves every
// older file back and removes what was written, and an OUTDIR made for the
// deck goes again. Screen images and texts there that the deck would not
// write are refused, or with --replace moved out in the same way.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "convert/convert.hpp"
#include "host/host.hpp"
#include "io/io.hpp"

// korvex shows every .DEB and reads every .DET and .DEN (the notes), in any case.
static bool is_document_name(const std::string& name) {
    const std::string extension = extension_of(name);
    return extension == "deb" || extension == "det" || extension == "den";
}

static bool written_by_deck(const std::vector<DeckFile>& files, const std::string& name) {
    return std::any_of(files.begin(), files.end(), [&](const DeckFile& file) { return file.name == name; });
}

// A step of moving in, and how to take it back: rename `from` to `to`, or
// remove `to` when there is no `from`.
struct UndoStep {
    std::string from, to;
};

// Everything in the temporary directory (files, and the folder of the
// older files) removed, then the directory; false when something stays.
static bool remove_temp_directory(const std::string& temp) {
    bool removed = true;
    for (const std::string& folder : {temp + "/old", temp}) {
        DIR* dir = opendir(folder.c_str());
        if (dir == nullptr) continue;
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || (folder == temp && name == "old")) continue;
            if (unlink((folder + "/" + name).c_str()) != 0) removed = false;
        }
        closedir(dir);
        if (rmdir(folder.c_str()) != 0 && errno != ENOENT) removed = false;
    }
    return removed;
}

// The .DEB and .DET files of OUTDIR that the deck does not write, sorted;
// false, with the failure, when OUTDIR cannot be read or holds a document's
// name as something other than a regular file.
static bool find_stale_documents(const std::string& out_dir, const std::vector<DeckFile>& files,
                                 std::vector<std::string>& stale, std::string& path, Report& report) {
    DIR* dir = opendir(out_dir.c_str());
    if (dir == nullptr) {
        path = out_dir;
        report.error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!is_document_name(name)) continue;
        const std::string entry_path = out_dir + "/" + name;
        struct stat status {};
        if (lstat(entry_path.c_str(), &status) != 0) continue;  // gone meanwhile
        if (written_by_deck(files, name)) {
            if (!S_ISREG(status.st_mode)) {
                path = entry_path;
                report.error = "it is not a regular file, and the deck replaces nothing else";
                ok = false;
                break;
            }
            continue;
        }
        // korvex shows files and links to them; a folder or a device is no document.
        struct stat target {};
        const bool to_folder = stat(entry_path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
        if (S_ISREG(status.st_mode) || (S_ISLNK(status.st_mode) && !to_folder)) stale.push_back(name);
    }
    closedir(dir);
    std::sort(stale.begin(), stale.end());
    return ok;
}

// Moves the stale files out and the new documents in, each step recorded
// in undo; false, with the failure, at the first step that fails.
static bool move_in(const std::string& out_dir, const std::string& temp, const std::vector<DeckFile>& files,
                    const std::vector<std::string>& stale, std::vector<UndoStep>& undo, std::string& path,
                    Report& report) {
    const auto failed = [&](const std::string& what) {
        path = what;
        report.error = std::string("cannot be written: ") + std::strerror(errno);
        return false;
    };
    for (const std::string& name : stale) {
        const std::string target = out_dir + "/" + name, backup = temp + "/old/" + name;
        if (rename(target.c_str(), backup.c_str()) != 0) return failed(target);
        undo.push_back({backup, target});
    }
    for (const DeckFile& file : files) {
        const std::string target = out_dir + "/" + file.name;
        const std::string staged = temp + "/" + file.name, backup = temp + "/old/" + file.name;
        struct stat status {};
        const bool existed = lstat(target.c_str(), &status) == 0;
        bool moved_out = false;
        // The older document is kept by a second name; where the file system
        // has no hard links it is moved aside instead.
        if (existed && link(target.c_str(), backup.c_str()) != 0) {
            if (rename(target.c_str(), backup.c_str()) != 0) return failed(target);
            undo.push_back({backup, target});
            moved_out = true;
        }
        if (rename(staged.c_str(), target.c_str()) != 0) return failed(target);
        if (!existed) {
            undo.push_back({"", target});
        } else if (!moved_out) {
            undo.push_back({backup, target});
        }
    }
    return true;
}

bool write_deck(const std::string& out_dir, const std::vector<DeckFile>& files, bool replace,
                std::string& path, Report& report) {
    std::vector<std::string> stale;
    bool made = false;
    struct stat status {};
    if (stat(out_dir.c_str(), &status) == 0) {
        if (!S_ISDIR(status.st_mode)) {
            path = out_dir;
            report.error = "it is not a directory";
            return false;
        }
        if (!find_stale_documents(out_dir, files, stale, path, report)) return false;
        if (!stale.empty() && !replace) {
            path = out_dir;
            report.error =
                "it holds " + stale.front() +
                (stale.size() > 1 ? " and " + std::to_string(stale.size() - 1) + " more" : "") +
                " that this deck does not write, which korvex would show with it; remove " +
                (stale.size() > 1 ? "them" : "it") +
                ", or give --replace to have the .DEB, .DET and .DEN files the deck does not write removed";
            return false;
        }
    } else if (errno != ENOENT || mkdir(out_dir.c_str(), 0777) != 0) {
        path = out_dir;
        report.error = std::string("cannot be made: ") + std::strerror(errno);
        return false;
    } else {
        made = true;
    }

    // A signal that would end the program waits until OUTDIR is whole again
    // (the new show or the old one), then ends it.
    sigset_t ending, previous;
    sigemptyset(&ending);
    for (const int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&ending, signal_number);
    sigprocmask(SIG_BLOCK, &ending, &previous);

    std::string temp;
    bool ok = true;
    if (const int failure = create_temp_directory(out_dir, temp)) {
        path = out_dir;
        report.error = "cannot be written: " + io_failure_text(failure);
        ok = false;
    } else if (mkdir((temp + "/old").c_str(), 0700) != 0) {
        path = out_dir;
        report.error = std::string("cannot be written: ") + std::strerror(errno);
        ok = false;
    }
    for (std::size_t n = 0; ok && n < files.size(); ++n) {
        const std::string staged = temp + "/" + files[n].name;
        const std::string target = out_dir + "/" + files[n].name;
        int failure = write_new_file(staged, files[n].bytes.data(), files[n].bytes.size());
        // A document replaced keeps its permission bits, as every replaced output does.
        struct stat older {};
        if (failure == 0 && lstat(target.c_str(), &older) == 0 &&
            chmod(staged.c_str(), older.st_mode & 0777) != 0)
            failure = errno;
        if (failure != 0) {
            path = target;
            report.error = "cannot be written: " + io_failure_text(failure);
            ok = false;
        }
    }
    std::vector<UndoStep> undo;
    if (ok) ok = move_in(out_dir, temp, files, stale, undo, path, report);
    if (!ok) {
        // Back as it was: each step taken back, the last first.
        for (auto step = undo.rbegin(); step != undo.rend(); ++step) {
            if (step->from.empty()) {
                unlink(step->to.c_str());
            } else {
                rename(step->from.c_str(), step->to.c_str());
            }
        }
    }
    if (!temp.empty() && !remove_temp_directory(temp))
        report.warnings.push_back("the temporary folder " + quoted_name(temp.c_str()) +
                                  " could not be removed");
    if (!ok && made) rmdir(out_dir.c_str());
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}
