// The host path of a program path, shared by the POSIX directory search
// and the opening of documents.
#pragma once

// The host path for a program path: `\` becomes `/`, a drive is dropped.
// `host` has PathLimit bytes.
void host_path(const char* path, char* host);
