// Documents held in memory instead of files: a deck that korvex converts
// itself is shown, exported and written into a page from here, and nothing
// is written beside it. Every host opens them through open_document_file.
#include <cstring>

#include "host/host.hpp"

// Written by: hold_memory_documents.
static std::vector<MemoryDocument> memory_documents;

void hold_memory_documents(std::vector<MemoryDocument> documents) { memory_documents = std::move(documents); }

const std::string* memory_document(const char* name) {
    for (const MemoryDocument& document : memory_documents)
        if (document.name == name) return &document.bytes;
    return nullptr;
}
