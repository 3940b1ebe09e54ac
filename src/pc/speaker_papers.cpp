// The one record of the speaker's papers and its serial.
#include "pc/speaker_papers.hpp"

// Written by: set_speaker_papers.
static SpeakerPapers papers_now;

const SpeakerPapers& speaker_papers() { return papers_now; }

void set_speaker_papers(const SpeakerPapers& papers) {
    if (papers.document_name == papers_now.document_name && papers.next_name == papers_now.next_name &&
        papers.next_lines == papers_now.next_lines && papers.notes == papers_now.notes)
        return;
    const std::uint32_t serial = papers_now.serial + 1;
    papers_now = papers;
    papers_now.serial = serial;
}
