// The audience's settings and the reading of --serve's [ADDRESS:]PORT and
// of the URLs that --publish and --stream take.
#include "settings/audience_options.hpp"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <string>

// Checks command-line text and turns it into settings: one reader splits an address from a port
// and fills the caller's options only once both have passed, the other just accepts or refuses a
// URL.
AudienceOptions audience_options = DefaultAudienceOptions;

bool read_serve_address(const char* text, AudienceOptions& options) {
    std::string address = "127.0.0.1";
    const char* port = text;
    if (text[0] == '[') {
        const char* close = std::strchr(text, ']');
        if (close == nullptr || close[1] != ':') return false;
        // For "[::1]:8080" the bracket closes at index 4, so 4 - 0 - 1 = 3 characters, "::1", are
        // taken.
        address.assign(text + 1, static_cast<std::size_t>(close - text - 1));
        in6_addr parsed;
        if (inet_pton(AF_INET6, address.c_str(), &parsed) != 1) return false;
        // The last colon splits, so an unbracketed "::1:8080" leaves "::1", which is no IPv4
        // address and is refused.
        port = close + 2;
    } else if (const char* colon = std::strrchr(text, ':'); colon != nullptr) {
        address.assign(text, static_cast<std::size_t>(colon - text));
        in_addr parsed;
        if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) return false;
        port = colon + 1;
    }
    // strtoul would take a sign or leading blanks, so a digit must come first; five characters at
    // most keep the number from overflowing.
    if (port[0] < '0' || port[0] > '9' || std::strlen(port) > 5) return false;
    char* end = nullptr;
    const unsigned long number = std::strtoul(port, &end, 10);
    if (*end != '\0' || number > 65535 || address.size() >= sizeof options.address) return false;
    // The extra byte copies the terminating zero.
    std::memcpy(options.address, address.c_str(), address.size() + 1);
    options.port = static_cast<int>(number);
    options.serve = true;
    return true;
}

bool is_http_url(const char* text) {
    const char* rest = nullptr;
    if (std::strncmp(text, "http://", 7) == 0) rest = text + 7;
    if (std::strncmp(text, "https://", 8) == 0) rest = text + 8;
    if (rest == nullptr || rest[0] == '\0' || rest[0] == '/') return false;
    // No blank, control character or quote: the URL goes into a page's
    // policy and script as it is.
    for (const char* c = text; *c; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte <= 0x20 || byte >= 0x7F || *c == '"' || *c == '\'' || *c == '<' || *c == '>' || *c == '\\')
            return false;
    }
    return true;
}
