// The event of a place, as the page and a pub/sub server's subscribers read
// it: one line of JSON with the fields of ShowPlace the page follows.
#include <string>

#include "audience/audience.hpp"

static void append_field(std::string& out, const char* name, const std::string& value) {
    out += out.size() == 1 ? "\"" : ",\"";
    out += name;
    out += "\":";
    out += value;
}

std::string place_event_data(const ShowPlace& place) {
    const auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    std::string data = "{";
    append_field(data, "document", std::to_string(place.document));
    append_field(data, "documents", std::to_string(place.document_count));
    append_field(data, "top", std::to_string(place.top_line));
    append_field(data, "attribute", std::to_string(place.text_attribute));
    append_field(data, "blink", flag(place.blink_enabled));
    append_field(data, "blank", flag(place.blank_screen));
    append_field(data, "help", flag(place.help_box));
    append_field(data, "autoScroll", flag(place.auto_scroll));
    append_field(data, "interval", std::to_string(place.scroll_interval));
    append_field(data, "serial", std::to_string(place.serial));
    data += "}";
    return data;
}
