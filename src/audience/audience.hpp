// The show's side of an audience that follows it: the helper program
// (korvex-audience) that serves the page and its event stream (--serve) or
// posts each place to a pub/sub server (--publish), started beside the
// show, and the show's place sent to it whenever it changes.
#pragma once

#include <string>

#include "pc/show_place.hpp"

// The event's data for a place: one line of JSON, the same for the page
// served here and for a pub/sub server's subscribers.
std::string place_event_data(const ShowPlace& place);

// The helper's socket: one message a place, "SERIAL DATA", or "reload",
// never waited for.
// Starts korvex-audience with this command line when it asks for --serve or
// --publish, and waits until it is ready (its address told on standard
// error) or has failed. Gives -1 when the show goes on (no audience asked
// for, or one the helper says needs nothing), else the exit code to end with.
int start_audience(char** argv);
// Sends the show's place when its serial moved since the last one sent;
// a place the socket cannot take now is sent at the next call (only the
// newest). Nothing without an audience.
void send_show_place();
// Tells the helper that the show's files have changed (a save in a watched
// show), so that it makes the page again and the audience's pages load it.
void tell_audience_files_changed();
// The address of the audience's page, as the helper told it (for a
// presenter's screen to show); empty without --serve.
const std::string& audience_url();
// The socket while a place waits to be sent (poll it for writing), else -1.
int audience_fd_waiting();
