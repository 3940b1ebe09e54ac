// The speaker's papers: what the presenter's screen shows besides the
// place, kept by the document loop while the show is shared: the current
// document's name and notes, the next document's name and first lines.
#pragma once

#include <cstdint>
#include <string>

struct SpeakerPapers {
    std::string document_name;  // the screen image's name without folder or extension
    std::string next_name;      // the next document's, empty on the last
    std::string next_lines;     // the next document's first lines of text, UTF-8
    std::string notes;          // the current document's speaker's notes, UTF-8
    std::uint32_t serial = 0;   // rises by one with every change
};

const SpeakerPapers& speaker_papers();
// The papers become `papers` (its serial aside), the serial raised when anything differs.
void set_speaker_papers(const SpeakerPapers& papers);
