// The show's side of a talk: the socket opened under the show's name, and
// the speaker's papers kept for the presenter as each document comes (its
// name and notes, the next document's name and first lines of text).
#include <cstdio>
#include <cstring>
#include <string>

#include "audience/audience.hpp"
#include "dos/dos.hpp"
#include "files/files.hpp"
#include "host/host.hpp"
#include "pc/speaker_papers.hpp"
#include "run/run.hpp"
#include "run/talk.hpp"
#include "share/share.hpp"
#include "vga/cp437.hpp"

constexpr int NextLinesShown = 3;  // the next document's first lines on the presenter's screen

bool start_sharing(const CommandLine& line) {
    const std::string name =
        line.share_name != nullptr
            ? line.share_name
            : default_share_name(line.deck, line.pattern_count > 0 ? line.patterns[0] : nullptr);
    std::string failure;
    if (!share_open(name, failure)) {
        std::fprintf(stderr, "korvex: cannot share the show as %s: %s\n", name.c_str(), failure.c_str());
        return false;
    }
    share_set_audience_url(audience_url());  // shown on the presenter's screen
    std::fprintf(stderr, "korvex: the show is shared as %s: korvex --presenter=%s, korvex --follow=%s\n",
                 name.c_str(), name.c_str(), name.c_str());
    return true;
}

void stop_sharing() { share_close(); }

// A screen image's name without its folder or extension.
static std::string image_name(const char* path) {
    std::string name = path;
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// The first lines of a document's text after its header, through the chart
// (trailing blanks dropped); empty when it cannot be read. The show's
// diagnostic stays as it was.
static std::string first_lines(const char* image) {
    char text_name[PathLimit];
    build_path(text_name, image, ".DET");
    const std::string kept = take_diagnostic();
    std::FILE* file = open_document_file(text_name);
    static_cast<void>(take_diagnostic());
    if (!kept.empty()) note_diagnostic("%s", kept.c_str());
    if (file == nullptr) return {};
    std::string lines, line;
    int read = -1;  // the header line first
    for (int c; read < NextLinesShown && (c = std::fgetc(file)) != EOF && c != 0x1A;) {
        if (c == '\r') continue;
        if (c != '\n') {
            if (line.size() < 80) line += static_cast<char>(c);
            continue;
        }
        if (read >= 0) {
            std::string shown;
            for (char byte : line) append_glyph(shown, static_cast<std::uint8_t>(byte));
            while (!shown.empty() && shown.back() == ' ') shown.pop_back();
            lines += shown + "\n";
        }
        line.clear();
        ++read;
    }
    std::fclose(file);
    return lines;
}

void keep_speaker_papers() {
    if (!share_is_open()) return;
    SpeakerPapers papers;
    papers.document_name = image_name(DocumentList[current_document]);
    if (current_document + 1 < document_count) {
        papers.next_name = image_name(DocumentList[current_document + 1]);
        papers.next_lines = first_lines(DocumentList[current_document + 1]);
    }
    papers.notes = speaker_notes;
    set_speaker_papers(papers);
}
