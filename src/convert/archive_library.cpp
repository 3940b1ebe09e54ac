// libarchive opened by dlopen at the first pack and its routines looked up
// by name, once for the run. Its soname is that of every Debian release
// since 2012; the package depends on it (cmake/package.cmake).
#include "convert/archive_library.hpp"

#include <dlfcn.h>

// Looks one routine up into `slot`; false when the library lacks it.
template <typename Routine>
static bool find(void* handle, const char* name, Routine& slot) {
    slot = reinterpret_cast<Routine>(dlsym(handle, name));
    return slot != nullptr;
}

const ArchiveLibrary* archive_library(std::string& reason) {
    static ArchiveLibrary library{};
    static bool opened = false;
    static std::string failure;
    if (!opened) {
        opened = true;
        void* handle = dlopen("libarchive.so.13", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* error = dlerror();
            failure = std::string("packs need libarchive (the libarchive13 package): ") +
                      (error != nullptr ? error : "it cannot be opened");
        } else if (!(find(handle, "archive_read_new", library.read_new) &&
                     find(handle, "archive_read_support_filter_all", library.support_filter_all) &&
                     find(handle, "archive_read_support_format_all", library.support_format_all) &&
                     find(handle, "archive_read_open_memory2", library.open_memory) &&
                     find(handle, "archive_read_next_header", library.next_header) &&
                     find(handle, "archive_read_data", library.read_data) &&
                     find(handle, "archive_read_free", library.read_free) &&
                     find(handle, "archive_error_string", library.error_string) &&
                     find(handle, "archive_filter_bytes", library.filter_bytes) &&
                     find(handle, "archive_format_name", library.format_name) &&
                     find(handle, "archive_entry_pathname", library.entry_pathname) &&
                     find(handle, "archive_entry_filetype", library.entry_filetype) &&
                     find(handle, "archive_entry_is_encrypted", library.entry_is_encrypted))) {
            failure = "packs need libarchive 3.2 or later: the one installed lacks a routine";
        }
    }
    reason = failure;
    return failure.empty() ? &library : nullptr;
}
