// korvex-audience's parts: the HTTP server of the show's page and its
// event stream (libmicrohttpd, on a thread of its own that reads only the
// place it is given), and the publisher that posts each place to a pub/sub
// server (libcurl, on a thread of its own). Both take the newest place and
// drop the ones it replaces.
#pragma once

#include <cstdint>
#include <string>

#include "settings/audience_options.hpp"

// The server's limits.
constexpr int StreamLimit = 10'000;                 // clients beyond it are answered 503
constexpr int ConnectionLimit = StreamLimit + 100;  // the page and the 503s besides; beyond, closed at once
constexpr unsigned IdleTimeoutSeconds = 60;         // a client that takes nothing this long is dropped
constexpr int RequestTimeMs = 10'000;               // a request not whole by then is closed
constexpr std::size_t RequestBytesLimit = 16384;    // a longer request (line and headers) is refused
constexpr int HeartbeatMs = 20'000;                 // a comment line to every stream this often

// Starts the server on the options' address with the page to serve at /;
// gives false with the reason in `failure`, else true with the page's URL.
bool start_page_server(const AudienceOptions& options, std::string page, std::string& url,
                       std::string& failure);
// The page served at / from now on; every stream is told to load it again.
void serve_new_page(std::string page);
// The newest place, as its serial and its event data, to every stream.
void serve_place(std::uint32_t serial, const std::string& data);
// A comment line to every stream, so that proxies keep it open.
void serve_heartbeat();
// Closes the connections whose request has not come whole in RequestTimeMs;
// gives true while some request is still coming (look again in a second).
bool close_slow_requests();
// The streams open now.
int stream_count();
// Readable when the first stream opens or a request starts coming, while
// the helper may be sleeping with no clock to look at; take_server_wake
// empties it.
int server_wake_fd();
void take_server_wake();
// Tells every stream the show has ended, then stops the server.
void stop_page_server();

// Starts posting each place to the URL; false with the reason.
bool start_publisher(const char* url, std::string& failure);
// The newest place to post (one post at a time; a newer place replaces
// one not yet posted).
void publish_place(const std::string& data);
// Posts what is left, for at most a few seconds, and stops.
void stop_publisher();
