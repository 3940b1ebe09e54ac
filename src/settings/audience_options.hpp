// The audience's settings from the command line: where --serve listens and
// where --publish posts, read by the show's helper (korvex-audience); and
// the reading of --serve's [ADDRESS:]PORT.
#pragma once

struct AudienceOptions {
    bool serve;               // --serve given
    char address[48];         // the numeric address to listen on (IPv4, or IPv6 without brackets)
    int port;                 // 0: any free port
    const char* publish_url;  // --publish's URL, or nullptr
};
// Written by: the command line.
extern AudienceOptions audience_options;
constexpr AudienceOptions DefaultAudienceOptions = {false, "127.0.0.1", 0, nullptr};

// Reads [ADDRESS:]PORT: ADDRESS a numeric IPv4 address or an IPv6 one in
// brackets ([::1]:8080), 127.0.0.1 when left out; PORT from 0 to 65535.
// False when the text is not that.
bool read_serve_address(const char* text, AudienceOptions& options);
// True for an http:// or https:// URL with a host.
bool is_http_url(const char* text);
