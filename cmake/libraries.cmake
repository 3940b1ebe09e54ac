# The libraries every program is made of, one a line, from the ground up: a
# library needs only those above it in this table. A folder is one library
# (every .cpp in it); where one folder holds parts that different programs
# take apart (a device and the parts its tests use alone, the POSIX host's
# files and its processes, the three sink tables) its files are named.
# cmake/korvex_program.cmake says how programs link them. A new folder is a
# new line here; a new file in a named list is a new name in its line.

# The floors of src/ from the ground up, the one place they are written: a
# file includes only its own folder's headers and those of lower floors;
# folders on one floor include none of each other. A new folder of src/ gets
# its floor here (tests/layers says so), and the libraries below come in
# the floors' order (a folder's parts that programs take apart beside it).
korvex_floor(vga dos settings io)  # the chart, UTF-8 and the colours; the DOS rules; the settings; the file utilities
korvex_floor(pc host)              # the emulated PC and its device seam; the host seam and its hosts
korvex_floor(vt export convert share audience serve)  # frames as terminal bytes; frames as pictures; korvex-convert's conversions; a show others join; the show's place sent to its audience's helper; the helper's server and publisher
korvex_floor(record)               # the recorder and the sinks, on vt/ and export/
korvex_floor(devices)              # the devices, which hand their frames to the recorder
korvex_floor(files)                # the two document files
korvex_floor(transitions)          # the effects
korvex_floor(viewer)               # the viewer and its side commands
korvex_floor(run)                  # run control, its live authoring (run/live/) and the programs' mains (run/programs/)

# The ground: tables and rules that need nothing.
korvex_library(vga FOLDERS src/vga)    # the code page 437 chart and UTF-8, the VGA colours
korvex_library(dos FOLDERS src/dos)    # paths, wildcards, DOS text files, the random numbers
korvex_library(io FOLDERS src/io)      # whole files read, outputs written without destroying their targets
korvex_library(settings FOLDERS src/settings)  # the program's settings from the command line

# The emulated PC and the host seam, then the hosts: one in each program on
# the core (HOST). The POSIX files work on the browser's in-memory file
# system too.
korvex_library(pc FOLDERS src/pc)      # the emulated PC; calls the device seam
korvex_library(host FOLDERS src/host NEEDS vga)  # names quoted for messages
korvex_library(host_posix_files NEEDS dos host settings io FILES
  src/host/posix/dos_search.cpp src/host/posix/open_document_file.cpp src/host/posix/host_path.cpp
  src/host/posix/reset_host.cpp src/host/posix/standard_streams.cpp src/host/posix/diagnostics.cpp)
korvex_library(host_posix NEEDS host host_posix_files FILES
  src/host/posix/shell.cpp src/host/posix/printer.cpp src/host/posix/helper_program.cpp
  src/host/posix/child_process.cpp src/host/posix/reader_view.cpp src/host/posix/file_watch.cpp)
korvex_library(host_browser FOLDERS src/host/browser NEEDS host host_posix_files vga)

# A show others join: its socket, its messages, a follower's side, on the
# emulated PC's records (korvex's terminal device and sink, and the tests).
korvex_library(share FOLDERS src/share NEEDS pc)

# The terminal's output (src/vt/) and the terminal device's other parts, for
# the terminal device and the asciicast writer, each testable without a terminal.
korvex_library(vt FOLDERS src/vt NEEDS vga settings)
korvex_library(terminal_parts NEEDS pc vga io vt share FILES
  src/devices/terminal/terminal_input.cpp src/devices/terminal/terminal_keys.cpp src/devices/terminal/tty_guard.cpp
  src/devices/terminal/terminal_query.cpp src/devices/terminal/palette_mode.cpp src/devices/terminal/terminal_write.cpp
  src/devices/terminal/painters.cpp src/devices/terminal/text_painter.cpp src/devices/terminal/pixel_screen.cpp
  src/devices/terminal/pixel_decision.cpp src/devices/terminal/kitty_painter.cpp src/devices/terminal/sixel_painter.cpp)
# The show's place sent to korvex-audience, for the terminal device.
korvex_library(audience FOLDERS src/audience NEEDS pc host)
korvex_library(browser_keys NEEDS pc FILES src/devices/browser/browser_keys.cpp)  # the page's key names as PC keys

# Pictures of the screen (libgd, libansilove) and the PDF handout (cairo):
# never in korvex.
korvex_library(export FOLDERS src/export NEEDS vga io)
korvex_library(export_pdf FOLDERS src/export/pdf NEEDS export vga io)
# The audience's HTTP server and publisher (libmicrohttpd, libcurl): only in korvex-audience.
korvex_library(serve FOLDERS src/serve NEEDS settings)

# korvex-convert's conversions: no emulated PC, no device, no host. The
# ANSI interpreter and the BIN reader apart, which the browser player
# also takes to draw art as its bytes arrive.
korvex_library(art_reading NEEDS vga FILES
  src/convert/ansi_interpreter.cpp src/convert/ansi_graphics.cpp src/convert/art_encoding.cpp
  src/convert/bin_reader.cpp src/convert/code_point_cells.cpp src/convert/cp437_look_alikes.cpp
  src/convert/nearest_vga_colour.cpp)
korvex_library(convert NEEDS vga host io art_reading FILES
  src/convert/ans_writer.cpp src/convert/archive_library.cpp src/convert/bin_writer.cpp
  src/convert/convert_main.cpp src/convert/convert_options.cpp src/convert/deb_file.cpp
  src/convert/deck.cpp src/convert/deck_output.cpp src/convert/deck_show.cpp src/convert/file_kind.cpp
  src/convert/read_art.cpp src/convert/read_input.cpp src/convert/read_pack.cpp src/convert/sauce.cpp
  src/convert/screen_cut.cpp src/convert/text_to_det.cpp src/convert/txt_writer.cpp
  src/convert/xbin_reader.cpp)

# The recorder, on the floor above them.
korvex_library(record FILES src/record/recorder.cpp src/record/document_name.cpp NEEDS pc)  # every new frame shown to the sinks; calls the sink table

# The sink tables: one in each program on the core (SINKS).
korvex_library(asciicast NEEDS vt settings FILES
  src/record/asciicast.cpp src/record/asciicast_frames.cpp)
korvex_library(sinks_asciicast NEEDS asciicast host settings io share FILES
  src/record/program_sinks.cpp src/record/asciicast_sink.cpp src/record/share_sink.cpp)  # korvex's: --record, --share
korvex_library(sinks_export NEEDS asciicast export export_pdf host settings io FILES
  src/record/export_sinks.cpp src/record/png_sink.cpp src/record/gif_sink.cpp src/record/cast_sink.cpp
  src/record/pdf_sink.cpp src/record/export_failure.cpp)  # korvex-export's: --png, --gif, --cast, --pdf
korvex_library(sinks_none FILES src/record/no_sinks.cpp)  # the browser player's

# The devices: one in each program on the core (DEVICE).
korvex_library(device_terminal NEEDS pc record host settings io vt terminal_parts share audience FILES
  src/devices/terminal/terminal_device.cpp)
korvex_library(device_scripted FOLDERS src/devices/scripted NEEDS pc record)
korvex_library(device_offscreen FOLDERS src/devices/offscreen NEEDS pc record settings)
korvex_library(device_browser NEEDS pc record vga browser_keys FILES
  src/devices/browser/browser_device.cpp src/devices/browser/page_screen.cpp)

# The show: the two file types, the effects, the viewer, run control.
korvex_library(files FOLDERS src/files NEEDS dos host)  # calls the host seam
korvex_library(transitions FOLDERS src/transitions NEEDS pc dos)
korvex_library(viewer FOLDERS src/viewer NEEDS pc vga host files transitions)  # calls the host seam
korvex_library(run FOLDERS src/run NEEDS pc vga dos host settings io record files transitions viewer)

# Live authoring, which run control calls: a deck shown as it is (the
# conversions in memory) and the show's files watched. Every program on the
# core takes one of the two (PARTS): live, or live_none in the browser
# player, which has no deck to convert and no files to watch.
# --art's loop is in both: it calls the pieces' reader of the one the
# program takes (the converter's, or the page's pieces read back), and
# draws a piece as its bytes arrive with the converter's art readers.
korvex_library(art_loop NEEDS run viewer art_reading FILES src/run/live/art_loop.cpp src/run/live/art_arrival.cpp)
korvex_library(live NEEDS run convert art_loop FILES
  src/run/live/live_show.cpp src/run/live/show_watch.cpp src/run/live/follow_show_change.cpp src/run/live/keep_export.cpp
  src/run/live/art_show.cpp)
korvex_library(live_none NEEDS run files io art_loop FILES src/run/live/no_live.cpp src/run/live/page_art.cpp)

# Giving a talk, which run control calls: the show shared for a presenter and
# mirrors, and those two followers (korvex and the tests); talk_none in
# korvex-export and the browser player, which share nothing.
korvex_library(talk NEEDS run share audience FILES
  src/run/talk/share_show.cpp src/run/talk/follow_show.cpp src/run/talk/presenter_screen.cpp
  src/run/talk/qr_cells.cpp)
korvex_library(talk_none FILES src/run/talk/no_talk.cpp)
