// The outputs checked against the show's own files before anything is
// written: an export, a page or a recording whose file is one the show is
// read from (a screen image, a text, the speaker's notes, the deck, a deck's art; the same file
// by any name: its device and inode) is refused, since writing it would
// destroy what the show is made of.
#include <string>
#include <vector>

#include "host/host.hpp"
#include "record/record.hpp"
#include "run/live.hpp"
#include "run/run.hpp"
#include "run/show_html.hpp"
#include "settings/host_options.hpp"

// A file the show is read from, and what it is to the show.
struct ShowInput {
    std::string name;
    const char* role;
    FileIdentity identity;
};

static std::vector<ShowInput> show_inputs() {
    std::vector<ShowInput> inputs;
    FileIdentity identity;
    for (int slot = 0; slot < document_count; ++slot) {
        char text_name[PathLimit];
        build_path(text_name, DocumentList[slot], ".DET");
        if (document_file_identity(DocumentList[slot], identity))
            inputs.push_back({DocumentList[slot], "the screen image", identity});
        if (document_file_identity(text_name, identity)) inputs.push_back({text_name, "the text", identity});
        char notes_name[PathLimit];
        build_path(notes_name, DocumentList[slot], ".DEN");
        if (document_file_identity(notes_name, identity))
            inputs.push_back({notes_name, "the speaker's notes", identity});
    }
    const std::vector<std::string> sources = show_source_files();
    for (std::size_t k = 0; k < sources.size(); ++k)
        if (path_identity(sources[k].c_str(), identity))
            inputs.push_back({sources[k],
                              live_show.art ? "the art"
                              : k == 0      ? "the deck"
                                            : "the deck's art",
                              identity});
    return inputs;
}

// An output file the command line asks for: its option as given and the file.
struct ShowOutput {
    std::string option;
    std::string file;
};

static std::vector<ShowOutput> show_outputs() {
    std::vector<ShowOutput> outputs;
    if (html_show.file != nullptr)
        outputs.push_back({std::string("--html=") + html_show.file, html_show.file});
    if (host_options.record_file != nullptr)
        outputs.push_back({std::string("--record=") + host_options.record_file, host_options.record_file});
    const char* path = host_options.export_path;
    switch (host_options.export_kind) {
    case ExportKind::none:
        break;
    case ExportKind::png:
        // One picture for each document, named as the pictures will be.
        for (int slot = 0; slot < document_count; ++slot)
            outputs.push_back(
                {std::string("--png=") + path, png_picture_path(path, slot + 1, DocumentList[slot])});
        break;
    case ExportKind::gif:
        outputs.push_back({std::string("--gif=") + path, path});
        break;
    case ExportKind::cast:
        outputs.push_back({std::string("--cast=") + path, path});
        break;
    case ExportKind::pdf:
        outputs.push_back({std::string("--pdf=") + path, path});
        break;
    }
    return outputs;
}

bool outputs_spare_inputs(std::string& failure) {
    const std::vector<ShowOutput> outputs = show_outputs();
    if (outputs.empty()) return true;
    const std::vector<ShowInput> inputs = show_inputs();
    for (const ShowOutput& output : outputs) {
        FileIdentity identity;
        if (!path_identity(output.file.c_str(), identity)) continue;  // a new file: no input is lost
        for (const ShowInput& input : inputs) {
            if (!same_file(identity, input.identity)) continue;
            failure = quoted_name(output.option.c_str()) + " would write ";
            if (output.option.compare(output.option.find('=') + 1, std::string::npos, output.file) != 0)
                failure += quoted_name(output.file.c_str()) + " ";
            failure += std::string("over ") + input.role + " " + quoted_name(input.name.c_str()) +
                       ", which the show is read from; nothing written";
            return false;
        }
    }
    return true;
}

bool is_show_output(const std::string& path) {
    FileIdentity identity;
    const bool exists = path_identity(path.c_str(), identity);
    for (const ShowOutput& output : show_outputs()) {
        if (output.file == path) return true;
        FileIdentity written;
        if (exists && path_identity(output.file.c_str(), written) && same_file(identity, written))
            return true;
    }
    return false;
}
