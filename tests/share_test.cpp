// The share: its messages (round trips, and every malformed header or
// payload told at once), the default names and the socket's place (a
// runtime directory that is a link or open to others refused), and the
// show's socket in this process with raw followers: the place at once on
// joining, frames as they come, a presenter's keys, a bad message closing
// that connection only, a follower that stops reading dropped, a dead
// show's socket taken over, the end told and the socket removed.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/frame.hpp"
#include "pc/key_codes.hpp"
#include "pc/show_place.hpp"
#include "share/share.hpp"
#include "test_support.hpp"

namespace {

using namespace std::string_literals;

ScreenFrame numbered_frame(std::uint8_t seed) {
    ScreenFrame frame{};
    for (std::size_t k = 0; k < frame.cells.size(); ++k)
        frame.cells[k] = static_cast<std::uint8_t>(k * 7 + seed);
    frame.blink_mode = 1;
    frame.blink_hidden = true;
    frame.cursor_visible = false;
    frame.cursor_column = 80;
    frame.cursor_row = 25;
    return frame;
}

std::string message(ShareType type, const std::string& payload) {
    std::string out;
    append_share_message(out, type, payload);
    return out;
}

// The header of a message whose fields are given as they are (for the bad ones).
std::string raw_header(char mark0, char mark1, std::uint8_t version, std::uint8_t type,
                       std::uint32_t length) {
    std::string out = {mark0, mark1, static_cast<char>(version), static_cast<char>(type)};
    for (int k = 0; k < 4; ++k) out += static_cast<char>((length >> (8 * k)) & 0xFF);
    return out;
}

}  // namespace

TEST(ShareMessage, FramesAndViewsComeBackAsTheyWent) {
    const ScreenFrame frame = numbered_frame(3);
    std::string bytes = message(ShareType::frame, share_frame_payload(frame));
    ShareView view;
    view.place = ShowPlace{.document = 2,
                           .document_count = 5,
                           .top_line = 17,
                           .text_attribute = 0x1E,
                           .blink_enabled = false,
                           .blank_screen = true,
                           .help_box = false,
                           .auto_scroll = true,
                           .scroll_interval = 40,
                           .page = 3,
                           .page_count = 9,
                           .window_top = 4,
                           .window_left = 11,
                           .window_rows = 12,
                           .window_width = 60,
                           .serial = 77};
    view.papers = SpeakerPapers{"02NIGHT", "03END", "first\nsecond\n", "Notes \xE2\x80\x94 here\n", 0};
    view.started_ms = 1'700'000'000'123;
    view.audience_url = "http://192.168.1.20:8080/";
    bytes += message(ShareType::place, share_view_payload(view));
    bytes += message(ShareType::end, "");

    ShareMessage got;
    bool bad = true;
    ASSERT_TRUE(take_share_message(bytes, got, bad));
    ASSERT_EQ(got.type, ShareType::frame);
    ScreenFrame back{};
    ASSERT_TRUE(read_share_frame(got.payload, back));
    EXPECT_TRUE(same_frame(back, frame));
    ASSERT_TRUE(take_share_message(bytes, got, bad));
    ShareView view_back;
    ASSERT_TRUE(read_share_view(got.payload, view_back));
    EXPECT_EQ(view_back.place.top_line, 17);
    EXPECT_EQ(view_back.place.window_width, 60);
    EXPECT_TRUE(view_back.place.blank_screen && view_back.place.auto_scroll &&
                !view_back.place.blink_enabled);
    EXPECT_EQ(view_back.place.serial, 77u);
    EXPECT_EQ(view_back.started_ms, view.started_ms);
    EXPECT_EQ(view_back.papers.next_lines, "first\nsecond\n");
    EXPECT_EQ(view_back.papers.notes, view.papers.notes);
    EXPECT_EQ(view_back.audience_url, view.audience_url);
    ASSERT_TRUE(take_share_message(bytes, got, bad));
    EXPECT_EQ(got.type, ShareType::end);
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(take_share_message(bytes, got, bad));
    EXPECT_FALSE(bad);

    // A view cut short, or with a byte after it, or a document outside the show, is no view.
    const std::string payload = share_view_payload(view);
    EXPECT_FALSE(read_share_view(payload.substr(0, payload.size() - 1), view_back));
    EXPECT_FALSE(read_share_view(payload + "x", view_back));
    // A flag of 2 or a number past an int would read as another view than was written.
    std::string two = payload;
    two[4 * 8] = 2;  // blink_enabled, the fifth number
    EXPECT_FALSE(read_share_view(two, view_back));
    std::string huge = payload;
    huge[2 * 8 + 4] = 1;  // top_line beyond 32 bits
    EXPECT_FALSE(read_share_view(huge, view_back));
    // The audience's address up to its limit, printable ASCII: a longer one, or
    // one with a blank or a control character, makes no view.
    struct UrlCase {
        const char* what;
        std::string url;
        bool read;
    };
    const UrlCase urls[] = {
        {"none", "", true},
        {"at the limit", "http://h/" + std::string(ShareUrlLimit - 9, 'a'), true},
        {"a byte over", "http://h/" + std::string(ShareUrlLimit - 8, 'a'), false},
        {"with a blank", "http://h/a b", false},
        {"with an escape", "http://h/[2J", false},
        {"with a byte past ASCII", "http://h/Ã©", false},
    };
    for (const UrlCase& url : urls) {
        ShareView with = view;
        with.audience_url = url.url;
        EXPECT_EQ(read_share_view(share_view_payload(with), view_back), url.read) << url.what;
        if (url.read) {
            EXPECT_EQ(view_back.audience_url, url.url) << url.what;
        }
    }
    view.place.document = 5;
    EXPECT_FALSE(read_share_view(share_view_payload(view), view_back));
    // A frame of the wrong size, or with a flag that is no flag.
    std::string frame_payload = share_frame_payload(frame);
    EXPECT_FALSE(read_share_frame(frame_payload.substr(1), back));
    frame_payload[ScreenBytes] = 7;
    EXPECT_FALSE(read_share_frame(frame_payload, back));
}

TEST(ShareMessage, HalfAMessageWaitsAndAMalformedOneIsToldAtOnce) {
    struct HeaderCase {
        const char* what;
        std::string bytes;
        bool bad;  // else: more must come
    };
    const HeaderCase cases[] = {
        {"nothing yet", "", false},
        {"the mark alone", "K", false},
        {"a header cut short", raw_header('K', 'X', ShareVersion, 4, 2).substr(0, 6), false},
        {"a key with half its payload", raw_header('K', 'X', ShareVersion, 4, 2) + "\x40", false},
        {"a place not all there", raw_header('K', 'X', ShareVersion, 3, 100) + std::string(50, 'x'), false},
        {"garbage", "GET / HTTP/1.1\r\n", true},
        {"a wrong second mark byte", "KY", true},
        {"another version", raw_header('K', 'X', ShareVersion + 1, 4, 2), true},
        {"an unknown type", raw_header('K', 'X', ShareVersion, 9, 0), true},
        {"type 0", raw_header('K', 'X', ShareVersion, 0, 0), true},
        {"a payload over the limit", raw_header('K', 'X', ShareVersion, 3, 64 * 1024 + 1), true},
        {"a length that cannot be", raw_header('K', 'X', ShareVersion, 3, 0xFFFFFFFF), true},
        {"a hello of two bytes", raw_header('K', 'X', ShareVersion, 1, 2) + "\x01\x01", true},
        {"a key of three bytes", raw_header('K', 'X', ShareVersion, 4, 3) + "abc", true},
        {"an end with a payload", raw_header('K', 'X', ShareVersion, 5, 1) + "x", true},
        {"a frame one byte short", raw_header('K', 'X', ShareVersion, 2, ShareFrameBytes - 1), true},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = c.bytes;
        ShareMessage got;
        bool bad = !c.bad;
        EXPECT_FALSE(take_share_message(bytes, got, bad));
        EXPECT_EQ(bad, c.bad);
    }
}

TEST(ShareNames, TheDefaultNameIsTheDecksOrTheShowFolders) {
    TempDir dir;
    std::filesystem::create_directories(dir.path + "/my talk/show");
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path + "/my talk");
    struct NameCase {
        const char* deck;
        const char* pattern;
        std::string name;
    };
    const NameCase cases[] = {
        {"decks/talk.txt", nullptr, "talk"},
        {"/x/y/.hidden.deck", nullptr, "hidden"},
        {"../we ird!.txt", nullptr, "we_ird_"},
        {nullptr, "show/*", "show"},
        {nullptr, "show", "show"},
        {nullptr, "show/", "show"},
        {nullptr, "SLIDE1", "my_talk"},
        {nullptr, "./show/../*", "my_talk"},
        {nullptr, nullptr, "my_talk"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.deck ? c.deck : "") + "|" + (c.pattern ? c.pattern : ""));
        EXPECT_EQ(default_share_name(c.deck, c.pattern), c.name);
    }
    std::filesystem::current_path(cwd);
}

// XDG_RUNTIME_DIR for the time of a test, put back after.
struct RuntimeDirectory {
    explicit RuntimeDirectory(const std::string& path) {
        if (const char* was = std::getenv("XDG_RUNTIME_DIR")) saved = was, had = true;
        setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    }
    ~RuntimeDirectory() {
        if (had)
            setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    std::string saved;
    bool had = false;
};

TEST(ShareNames, TheRuntimeDirectoryMustBeTheUsersOwnAndClosed) {
    TempDir dir;
    std::filesystem::create_directory(dir.path + "/closed");
    chmod((dir.path + "/closed").c_str(), 0700);
    std::filesystem::create_directory(dir.path + "/open");
    chmod((dir.path + "/open").c_str(), 0755);
    std::filesystem::create_directory_symlink(dir.path + "/closed", dir.path + "/link");
    std::string path, failure;
    {
        RuntimeDirectory runtime(dir.path + "/closed");
        ASSERT_TRUE(share_socket_path("talk", path, failure)) << failure;
        EXPECT_EQ(path, dir.path + "/closed/korvex-talk.socket");
    }
    {
        RuntimeDirectory runtime(dir.path + "/open");
        EXPECT_FALSE(share_socket_path("talk", path, failure));
        EXPECT_NE(failure.find("open to other users"), std::string::npos) << failure;
    }
    {
        RuntimeDirectory runtime(dir.path + "/link");
        EXPECT_FALSE(share_socket_path("talk", path, failure));
        EXPECT_NE(failure.find("a link is not taken"), std::string::npos) << failure;
    }
    {
        RuntimeDirectory runtime(dir.path + "/" + std::string(120, 'x'));
        EXPECT_FALSE(share_socket_path("talk", path, failure));
    }
}

namespace {

using namespace std::string_literals;

// The show's socket in a runtime directory of its own, and raw followers.
struct SharedShow {
    SharedShow() : runtime(dir.path) {
        chmod(dir.path.c_str(), 0700);
        std::string failure;
        opened = share_open("unit", failure);
        EXPECT_TRUE(opened) << failure;
        path = dir.path + "/korvex-unit.socket";
    }
    ~SharedShow() {
        share_close();
        for (int fd : fds) close(fd);
    }
    // A follower connected (not yet greeted).
    int connect_follower() {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        fds.push_back(fd);
        pump();
        return fd;
    }
    // The show's side of the device's wait, a few rounds.
    static void pump(int rounds = 5) {
        for (int k = 0; k < rounds; ++k) {
            pollfd polled[20];
            const int count = share_poll_fds(polled, 20);
            poll(polled, static_cast<nfds_t>(count), 5);
            share_poll_done(polled, count);
        }
    }
    TempDir dir;
    RuntimeDirectory runtime;
    bool opened = false;
    std::string path;
    std::vector<int> fds;
};

void send_bytes(int fd, const std::string& bytes) {
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// Every message that has come, until none comes for a moment; `closed` when the show closed the connection.
std::vector<ShareMessage> received(int fd, bool* closed = nullptr) {
    std::string bytes;
    if (closed) *closed = false;
    for (;;) {
        pollfd in = {fd, POLLIN, 0};
        if (poll(&in, 1, 50) <= 0) break;
        char block[65536];
        const ssize_t count = recv(fd, block, sizeof block, 0);
        if (count <= 0) {
            if (closed) *closed = true;
            break;
        }
        bytes.append(block, static_cast<std::size_t>(count));
    }
    std::vector<ShareMessage> messages;
    ShareMessage got;
    bool bad = false;
    while (take_share_message(bytes, got, bad)) messages.push_back(got);
    EXPECT_FALSE(bad);
    return messages;
}

const std::string MirrorHello = message(ShareType::hello, std::string(1, '\x01'));
const std::string PresenterHello = message(ShareType::hello, std::string(1, '\x02'));

}  // namespace

TEST(ShareServer, WhoeverJoinsGetsTheScreenAtOnceThenEveryFrame) {
    ShowPlace place{};
    place.document_count = 3;
    set_show_place(place);
    SharedShow show;
    ASSERT_TRUE(show.opened);
    struct stat status {};
    ASSERT_EQ(stat(show.path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    share_send_frame(numbered_frame(1));
    share_send_frame(numbered_frame(2));
    const int mirror = show.connect_follower();
    send_bytes(mirror, MirrorHello);
    SharedShow::pump();
    std::vector<ShareMessage> got = received(mirror);
    ASSERT_EQ(got.size(), 1u) << "the current screen only, not a replay";
    ScreenFrame frame{};
    ASSERT_TRUE(read_share_frame(got[0].payload, frame));
    EXPECT_TRUE(same_frame(frame, numbered_frame(2)));
    share_send_frame(numbered_frame(3));
    got = received(mirror);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(read_share_frame(got[0].payload, frame));
    EXPECT_TRUE(same_frame(frame, numbered_frame(3)));

    // A presenter gets the place too; its keys reach the show.
    const int presenter = show.connect_follower();
    send_bytes(presenter, PresenterHello + message(ShareType::key, "\x00\x40"s));
    SharedShow::pump();
    got = received(presenter);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].type, ShareType::place);
    ShareView view;
    ASSERT_TRUE(read_share_view(got[1].payload, view));
    EXPECT_EQ(view.audience_url, "");
    // The audience's address goes to the presenters with the next view; one
    // a view cannot carry is left out, so that the views still read.
    share_set_audience_url("http://127.0.0.1:8080/");
    SharedShow::pump();
    got = received(presenter);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(read_share_view(got[0].payload, view));
    EXPECT_EQ(view.audience_url, "http://127.0.0.1:8080/");
    share_set_audience_url("http://h/" + std::string(ShareUrlLimit, 'a'));
    SharedShow::pump();
    got = received(presenter);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(read_share_view(got[0].payload, view));
    EXPECT_EQ(view.audience_url, "");
    KeyCode key = 0;
    ASSERT_TRUE(share_take_key(&key));
    EXPECT_EQ(key, F6Key);
    EXPECT_FALSE(share_take_key(&key));
    EXPECT_EQ(share_follower_count(), 2);

    // The end is told, and the socket goes.
    share_close();
    bool closed = false;
    got = received(mirror, &closed);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, ShareType::end);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(std::filesystem::exists(show.path));
    reset_show_place();
}

TEST(ShareServer, ABadMessageClosesThatConnectionOnly) {
    struct BadCase {
        const char* what;
        std::string bytes;
    };
    const BadCase cases[] = {
        {"garbage", "hello there\n"},
        {"a key before the hello", message(ShareType::key, "\x00\x40"s)},
        {"a key from a mirror", MirrorHello + message(ShareType::key, "\x00\x40"s)},
        {"a second hello", MirrorHello + MirrorHello},
        {"a role that is none", message(ShareType::hello, "\x07")},
        {"a frame sent to the show", message(ShareType::frame, share_frame_payload(numbered_frame(0)))},
        {"an end sent to the show", message(ShareType::end, "")},
        {"an oversized header", raw_header('K', 'X', ShareVersion, 3, 1u << 30)},
    };
    SharedShow show;
    ASSERT_TRUE(show.opened);
    const int mirror = show.connect_follower();
    send_bytes(mirror, MirrorHello);
    SharedShow::pump();
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int bad = show.connect_follower();
        send_bytes(bad, c.bytes);
        SharedShow::pump();
        bool closed = false;
        received(bad, &closed);
        EXPECT_TRUE(closed);
        KeyCode key = 0;
        EXPECT_FALSE(share_take_key(&key));
    }
    // The good follower is still there and still sent every frame.
    EXPECT_EQ(share_follower_count(), 1);
    share_send_frame(numbered_frame(9));
    const std::vector<ShareMessage> got = received(mirror);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().type, ShareType::frame);
}

TEST(ShareServer, AFollowerThatStopsReadingIsDropped) {
    SharedShow show;
    ASSERT_TRUE(show.opened);
    const int stalled = show.connect_follower();
    send_bytes(stalled, MirrorHello);
    const int reading = show.connect_follower();
    send_bytes(reading, MirrorHello);
    SharedShow::pump();
    received(reading);
    // Far more frames than the socket and the unsent limit hold; the show never waits.
    for (int k = 0; k < 400 && share_follower_count() == 2; ++k) {
        share_send_frame(numbered_frame(static_cast<std::uint8_t>(k)));
        if (k % 8 == 0) received(reading);
    }
    EXPECT_EQ(share_follower_count(), 1);
    share_send_frame(numbered_frame(200));
    const std::vector<ShareMessage> got = received(reading);
    ASSERT_FALSE(got.empty());
    ScreenFrame frame{};
    ASSERT_TRUE(read_share_frame(got.back().payload, frame));
    EXPECT_TRUE(same_frame(frame, numbered_frame(200)));
}

TEST(ShareServer, ADeadShowsSocketIsTakenOver) {
    TempDir dir;
    chmod(dir.path.c_str(), 0700);
    RuntimeDirectory runtime(dir.path);
    // A socket bound and left, as by a show that was killed.
    const std::string path = dir.path + "/korvex-stale.socket";
    const int dead = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(dead, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(dead);
    ASSERT_TRUE(std::filesystem::exists(path));
    std::string failure;
    ASSERT_TRUE(share_open("stale", failure)) << failure;
    share_close();
    EXPECT_FALSE(std::filesystem::exists(path));
    // A file of that name that is no socket is not ours to remove.

    {
        dir.write("korvex-stale.socket", "a file");
        EXPECT_FALSE(share_open("stale", failure));
        EXPECT_EQ(file_text(path), "a file");
    }
}
