// libarchive, opened only when a pack is read: a show or a conversion that
// reads no pack never maps it (nor the compression libraries it brings),
// which keeps a plain show's memory as it was. The routines the pack reader
// calls, found by name in libarchive.so.13.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>

struct ArchiveLibrary {
    decltype(&archive_read_new) read_new;
    decltype(&archive_read_support_filter_all) support_filter_all;
    decltype(&archive_read_support_format_all) support_format_all;
    decltype(&archive_read_open_memory2) open_memory;
    decltype(&archive_read_next_header) next_header;
    decltype(&archive_read_data) read_data;
    decltype(&archive_read_free) read_free;
    decltype(&archive_error_string) error_string;
    decltype(&archive_filter_bytes) filter_bytes;
    decltype(&archive_format_name) format_name;
    decltype(&archive_entry_pathname) entry_pathname;
    decltype(&archive_entry_filetype) entry_filetype;
    decltype(&archive_entry_is_encrypted) entry_is_encrypted;
};

// The library's routines, opened at the first call; nullptr, with the
// reason, when it cannot be opened (not installed).
const ArchiveLibrary* archive_library(std::string& reason);
