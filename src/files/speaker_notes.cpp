// The speaker's notes of a document: NAME.DEN beside NAME.DEB (found as the
// text document is, in any case, or held in memory for a deck), UTF-8 lines
// that only the speaker sees. A document without one has no notes.
#include <cstdio>
#include <string>

#include "files/files.hpp"
#include "host/host.hpp"

std::string speaker_notes;

void load_speaker_notes(const char* name) {
    speaker_notes.clear();
    // No notes is no failure: nothing is noted, and a diagnostic noted
    // before (an export that cannot be written) stays the run's.
    std::FILE* file = open_optional_document_file(name);
    if (file == nullptr) return;
    char block[4096];
    while (speaker_notes.size() < SpeakerNotesLimit) {
        const std::size_t got = std::fread(block, 1, sizeof block, file);
        if (got == 0) break;
        for (std::size_t k = 0; k < got && speaker_notes.size() < SpeakerNotesLimit; ++k)
            if (block[k] != '\r') speaker_notes += block[k];  // CRLF notes as LF
    }
    std::fclose(file);
    // Cut short at the limit: the last whole line is the last kept.
    if (speaker_notes.size() >= SpeakerNotesLimit) {
        const std::size_t last_line = speaker_notes.rfind('\n');
        speaker_notes.resize(last_line == std::string::npos ? 0 : last_line + 1);
    }
}
