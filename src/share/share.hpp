// A show others join: the show's socket that mirrors and presenters of the
// same user connect to, the messages that travel on it, and the follower's
// side of it. The show's state stays in the emulated PC (the place, the
// speaker's papers, the frames it shows); the share only carries it, and
// carries keys back from a presenter. Nothing here ever waits: the device's
// one wait polls the descriptors given by share_poll_fds.
#pragma once

#include <poll.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/frame.hpp"
#include "pc/key_codes.hpp"
#include "pc/show_place.hpp"
#include "pc/speaker_papers.hpp"

// Not a keystroke: what a follower's device gives in place of one when
// news of the show has come (share_client_next has messages).
constexpr KeyCode ShareNewsKey = 0xFD00;

// ---- Messages (share_message.cpp) ----
// Each message is an 8-byte header, "KX", the format's version, the type,
// then the payload's length (32 bits, little-endian), then the payload.
enum class ShareType : std::uint8_t {
    hello = 1,  // follower to show: its role (one byte)
    frame = 2,  // show to follower: a frame as shown (ShareFrameBytes)
    place = 3,  // show to presenter: the place and the speaker's papers
    key = 4,    // presenter to show: a BIOS KeyCode (two bytes)
    end = 5,    // show to follower: the show has ended (no payload)
};
enum class ShareRole : std::uint8_t { mirror = 1, presenter = 2 };

constexpr std::size_t ShareHeaderBytes = 8;
constexpr std::uint8_t ShareVersion = 2;              // 2: a view carries the audience's address
constexpr std::size_t ShareMessageLimit = 64 * 1024;  // the largest payload either side takes
constexpr std::size_t ShareFrameBytes = ScreenBytes + 5;
constexpr std::size_t ShareUrlLimit = 1024;  // the longest audience's address a view carries

struct ShareMessage {
    ShareType type;
    std::string payload;
};

// What a follower is told of the show besides its frames: the place, the
// speaker's papers, when the show began (milliseconds since 1970) and the
// address of the audience's page (--serve), empty without one.
struct ShareView {
    ShowPlace place;
    SpeakerPapers papers;
    std::int64_t started_ms = 0;
    std::string audience_url;  // printable ASCII, at most ShareUrlLimit bytes
};

void append_share_message(std::string& out, ShareType type, std::string_view payload);
std::string share_frame_payload(const ScreenFrame& frame);
bool read_share_frame(std::string_view payload, ScreenFrame& frame);
std::string share_view_payload(const ShareView& view);
bool read_share_view(std::string_view payload, ShareView& view);

// The next whole message at the front of `bytes`, taken out of it: complete
// (true), or not yet all there (false, `bad` false), or malformed (false,
// `bad` true: a wrong mark or version, an unknown type, a payload over the
// limit or of the wrong length for its type).
bool take_share_message(std::string& bytes, ShareMessage& message, bool& bad);

// ---- The socket's place (share_socket_path.cpp) ----
// The name a show gets without --share=NAME: the deck file's name without
// its extension, or the name of the folder of the first pattern's files
// (the folder itself when the pattern names a folder), or the current
// folder's; characters a name cannot hold become '_'.
std::string default_share_name(const char* deck, const char* first_pattern);
// The socket's path for a name: in $XDG_RUNTIME_DIR when it is a directory
// of the user's own and no link, else in /tmp/korvex-UID (made 0700, and
// checked to be the user's directory, no link, closed to others). False,
// with the reason, when neither will do.
bool share_socket_path(const std::string& name, std::string& path, std::string& failure);

// ---- The show's side (share_server.cpp) ----
// Opens the show's socket: false, with the reason, when the name is taken by
// a show that runs or the socket cannot be made. A socket left by a show
// that has died is taken over.
bool share_open(const std::string& name, std::string& failure);
bool share_is_open();
// The open socket's path, for a signal that ends the show to remove
// (async-signal-safe: a plain string, empty when no socket is open).
// Written by: share_open and share_close.
extern char share_socket_file[108];
// The frame the show has just shown, to every follower (the recorder's sink).
void share_send_frame(const ScreenFrame& frame);
// Tells every follower that the show has ended, closes the socket and removes it.
void share_close();
// The address of the audience's page that the presenters are told, from
// the next view sent (empty for none; one a view cannot carry, more than
// ShareUrlLimit bytes or not printable ASCII, is left out).
void share_set_audience_url(const std::string& url);
// How many followers are joined (mirrors and presenters).
int share_follower_count();

// ---- The device's wait (share_server.cpp and share_client.cpp) ----
// Fills up to `room` descriptors the wait must watch; gives how many. On the
// show's side it first sends a changed place to the presenters.
int share_poll_fds(pollfd* fds, int room);
// What the poll found on them.
void share_poll_done(const pollfd* fds, int count);
// A key a presenter pressed (the show's side), or ShareNewsKey (a follower's).
bool share_take_key(KeyCode* key);

// ---- A follower's side (share_client.cpp) ----
// Joins the show of that name as a mirror or presenter, waiting (with a
// one-line notice on standard error) until it starts. False, with the
// reason, when the socket's place will not do.
bool share_join(const std::string& name, ShareRole role, std::string& failure);
// Tries once to join again after the connection was lost: false when no show
// of that name runs.
bool share_rejoin();
// The next message the show sent; false when none waits.
bool share_client_next(ShareMessage& message);
// Whether the connection has gone (the show ended, died or dropped this follower).
bool share_client_lost();
// Sends a key to the show (a presenter's).
void share_send_key(KeyCode key);
void share_leave();
