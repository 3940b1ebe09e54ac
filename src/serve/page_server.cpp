// The audience's HTTP server (libmicrohttpd, epoll, on its own thread):
// GET / the show's page, GET /events the show's place as Server-Sent
// Events; every other path 404, every other method 405, nothing read from
// disk. Each stream holds at most one event to send (the newest replaces
// the one before), is suspended while it has nothing to send, and is
// dropped when it takes nothing for IdleTimeoutSeconds.
#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "serve/serve.hpp"

// One client's event stream.
struct Stream {
    MHD_Connection* connection;
    std::uint32_t sent_serial;  // the place sent last (or named by Last-Event-ID)
    int heartbeats_sent;        // of the server's count
    int pages_told;             // of the server's count
    std::string chunk;          // what is being sent
    std::size_t chunk_sent;     // of it
    bool suspended;
    bool told_end;  // the end of the show sent
};

// A connection from its start until its request is whole (or it ends).
struct Arrival {
    int fd;
    std::int64_t started_ms;
};

struct PageServer {
    MHD_Daemon* daemon = nullptr;
    MHD_Response* page = nullptr;  // the page, made once, shared by every request
    std::mutex lock;               // everything below, between the server's thread and the helper's
    std::uint32_t serial = 0;      // the newest place
    std::string event;             // its event, whole
    int heartbeats = 0;            // comment lines asked for so far
    int pages = 0;                 // pages made again so far (a save in a watched show)
    bool ended = false;            // the show is over: streams end after their last event
    std::set<Stream*> streams;
    std::unordered_map<MHD_Connection*, Arrival> arrivals;
    int wake_fd = -1;  // told when the first stream opens or a request starts coming
};
static PageServer server;

// The helper's loop looks at the clock only while there is something to
// time (a stream's comment lines, a request's limit): wake it for the first.
static void wake_helper() {
    const std::uint64_t one = 1;
    if (server.wake_fd >= 0) (void)!write(server.wake_fd, &one, sizeof one);
}

static std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// --- the stream's bytes -----------------------------------------------------

// What the stream sends next, or false when it has nothing: the newest
// place, else a comment line owed, else (the show over) the end, once.
static bool next_chunk(Stream& stream) {
    if (stream.sent_serial != server.serial && !server.event.empty()) {
        stream.chunk = server.event;
        stream.sent_serial = server.serial;
    } else if (stream.pages_told < server.pages) {
        // The page loads itself again, and joins at the place as it is.
        stream.chunk = "event: reload\ndata: the show's files have changed\n\n";
        stream.pages_told = server.pages;
    } else if (stream.heartbeats_sent < server.heartbeats) {
        stream.chunk = ": still here\n\n";
    } else if (server.ended && !stream.told_end) {
        // The page closes its stream for this, instead of trying again.
        stream.chunk = "event: end\ndata: the show has ended\n\n";
        stream.told_end = true;
    } else {
        return false;
    }
    stream.heartbeats_sent = server.heartbeats;
    stream.chunk_sent = 0;
    return true;
}

static ssize_t read_stream(void* context, std::uint64_t, char* buffer, std::size_t room) {
    Stream& stream = *static_cast<Stream*>(context);
    const std::lock_guard<std::mutex> held(server.lock);
    if (stream.chunk_sent == stream.chunk.size() && !next_chunk(stream)) {
        if (server.ended) return MHD_CONTENT_READER_END_OF_STREAM;
        // Nothing to send: out of the server's loop until a place comes.
        stream.suspended = true;
        MHD_suspend_connection(stream.connection);
        return 0;
    }
    const std::size_t count = std::min(room, stream.chunk.size() - stream.chunk_sent);
    std::memcpy(buffer, stream.chunk.data() + stream.chunk_sent, count);
    stream.chunk_sent += count;
    return static_cast<ssize_t>(count);
}

static void free_stream(void* context) {
    Stream* stream = static_cast<Stream*>(context);
    {
        const std::lock_guard<std::mutex> held(server.lock);
        server.streams.erase(stream);
    }
    delete stream;
}

// Resumes every suspended stream; outside the lock, as the server's own
// thread takes it inside MHD's calls. A suspended connection is never
// closed meanwhile: only a resumed one is.
static void resume_streams() {
    std::vector<MHD_Connection*> resumed;
    {
        const std::lock_guard<std::mutex> held(server.lock);
        for (Stream* stream : server.streams) {
            if (!stream->suspended) continue;
            stream->suspended = false;
            resumed.push_back(stream->connection);
        }
    }
    for (MHD_Connection* connection : resumed) MHD_resume_connection(connection);
}

// --- requests -----------------------------------------------------------------

static MHD_Result answer_text(MHD_Connection* connection, unsigned status, const char* text,
                              const char* allow = nullptr) {
    MHD_Response* response =
        MHD_create_response_from_buffer(std::strlen(text), const_cast<char*>(text), MHD_RESPMEM_PERSISTENT);
    if (response == nullptr) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain; charset=utf-8");
    if (allow != nullptr) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, allow);
    const MHD_Result result = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return result;
}

// The serial a reconnecting page names (Last-Event-ID), or 0.
static std::uint32_t last_event_id(MHD_Connection* connection) {
    const char* id = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Last-Event-ID");
    if (id == nullptr || id[0] < '0' || id[0] > '9' || std::strlen(id) > 10) return 0;
    char* end = nullptr;
    const unsigned long serial = std::strtoul(id, &end, 10);
    return *end == '\0' && serial <= 0xFFFFFFFFul ? static_cast<std::uint32_t>(serial) : 0;
}

static MHD_Result open_stream(MHD_Connection* connection) {
    Stream* stream =
        new Stream{connection, last_event_id(connection), 0, 0, "retry: 2000\n\n", 0, false, false};
    {
        const std::lock_guard<std::mutex> held(server.lock);
        if (static_cast<int>(server.streams.size()) >= StreamLimit) {
            delete stream;
            return answer_text(connection, MHD_HTTP_SERVICE_UNAVAILABLE, "Too many followers\n");
        }
        stream->heartbeats_sent = server.heartbeats;
        stream->pages_told = server.pages;
        server.streams.insert(stream);
        if (server.streams.size() == 1) wake_helper();
    }
    MHD_Response* response =
        MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 1024, read_stream, stream, free_stream);
    if (response == nullptr) {
        free_stream(stream);
        return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/event-stream");
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    MHD_add_response_header(response, "X-Accel-Buffering", "no");
    const MHD_Result result = MHD_queue_response(connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return result;
}

static MHD_Result answer(void*, MHD_Connection* connection, const char* url, const char* method, const char*,
                         const char*, std::size_t*, void**) {
    {
        const std::lock_guard<std::mutex> held(server.lock);
        server.arrivals.erase(connection);  // the request is whole: no longer slow
    }
    const bool get = std::strcmp(method, MHD_HTTP_METHOD_GET) == 0;
    const bool head = std::strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
    const bool page = std::strcmp(url, "/") == 0;
    const bool events = std::strcmp(url, "/events") == 0;
    if (!page && !events) return answer_text(connection, MHD_HTTP_NOT_FOUND, "Not found\n");
    if (!get && !head)
        return answer_text(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "Method not allowed\n", "GET, HEAD");
    if (page) {
        const std::lock_guard<std::mutex> held(server.lock);
        return MHD_queue_response(connection, MHD_HTTP_OK, server.page);
    }
    return open_stream(connection);
}

// Each connection is an arrival until its request is whole.
static void note_connection(void*, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code) {
    const std::lock_guard<std::mutex> held(server.lock);
    if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
        server.arrivals.erase(connection);
        return;
    }
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (info == nullptr) return;
    server.arrivals[connection] = Arrival{info->connect_fd, now_ms()};
    if (server.arrivals.size() == 1) wake_helper();
}

int server_wake_fd() { return server.wake_fd; }

void take_server_wake() {
    std::uint64_t count = 0;
    (void)!read(server.wake_fd, &count, sizeof count);
}

// --- the server -------------------------------------------------------------

// The page as a response made once and shared by every request; its bytes
// go with the last request that holds it.
static MHD_Response* page_response(const std::string& page) {
    char* bytes = static_cast<char*>(std::malloc(page.size() + 1));
    std::memcpy(bytes, page.data(), page.size());
    MHD_Response* response =
        MHD_create_response_from_buffer_with_free_callback(page.size(), bytes, std::free);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/html; charset=utf-8");
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    return response;
}

void serve_new_page(std::string page) {
    MHD_Response* fresh = page_response(page);
    MHD_Response* old = nullptr;
    {
        const std::lock_guard<std::mutex> held(server.lock);
        old = server.page;
        server.page = fresh;
        ++server.pages;
    }
    MHD_destroy_response(old);
    resume_streams();
}

bool start_page_server(const AudienceOptions& options, std::string page, std::string& url,
                       std::string& failure) {
    sockaddr_storage address{};
    const bool ipv6 = std::strchr(options.address, ':') != nullptr;
    if (ipv6) {
        sockaddr_in6& in6 = reinterpret_cast<sockaddr_in6&>(address);
        in6.sin6_family = AF_INET6;
        in6.sin6_port = htons(static_cast<std::uint16_t>(options.port));
        inet_pton(AF_INET6, options.address, &in6.sin6_addr);
    } else {
        sockaddr_in& in4 = reinterpret_cast<sockaddr_in&>(address);
        in4.sin_family = AF_INET;
        in4.sin_port = htons(static_cast<std::uint16_t>(options.port));
        inet_pton(AF_INET, options.address, &in4.sin_addr);
    }
    server.wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The page is served from memory for the server's whole life.
    static std::string page_bytes;
    page_bytes = std::move(page);
    server.page =
        MHD_create_response_from_buffer(page_bytes.size(), page_bytes.data(), MHD_RESPMEM_PERSISTENT);
    MHD_add_response_header(server.page, MHD_HTTP_HEADER_CONTENT_TYPE, "text/html; charset=utf-8");
    MHD_add_response_header(server.page, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    MHD_add_response_header(server.page, "X-Content-Type-Options", "nosniff");
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ITC;
    if (ipv6) flags |= MHD_USE_IPv6;
    server.daemon = MHD_start_daemon(
        flags, static_cast<std::uint16_t>(options.port), nullptr, nullptr, answer, nullptr,
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address), MHD_OPTION_CONNECTION_LIMIT,
        static_cast<unsigned>(ConnectionLimit), MHD_OPTION_CONNECTION_TIMEOUT, IdleTimeoutSeconds,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, RequestBytesLimit, MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u,
        MHD_OPTION_NOTIFY_CONNECTION, note_connection, nullptr, MHD_OPTION_END);
    if (server.daemon == nullptr) {
        failure = "cannot listen on " + std::string(options.address) + " port " +
                  std::to_string(options.port) + " (in use, or not an address of this machine)";
        return false;
    }
    const MHD_DaemonInfo* bound = MHD_get_daemon_info(server.daemon, MHD_DAEMON_INFO_BIND_PORT);
    const std::string host = ipv6 ? "[" + std::string(options.address) + "]" : std::string(options.address);
    url = "http://" + host + ":" + std::to_string(bound != nullptr ? bound->port : options.port) + "/";
    return true;
}

void serve_place(std::uint32_t serial, const std::string& data) {
    {
        const std::lock_guard<std::mutex> held(server.lock);
        server.serial = serial;
        server.event = "id: " + std::to_string(serial) + "\ndata: " + data + "\n\n";
    }
    resume_streams();
}

void serve_heartbeat() {
    {
        const std::lock_guard<std::mutex> held(server.lock);
        ++server.heartbeats;
    }
    resume_streams();
}

bool close_slow_requests() {
    const std::int64_t now = now_ms();
    const std::lock_guard<std::mutex> held(server.lock);
    for (const auto& [connection, arrival] : server.arrivals) {
        if (now - arrival.started_ms >= RequestTimeMs) shutdown(arrival.fd, SHUT_RDWR);
    }
    return !server.arrivals.empty();
}

int stream_count() {
    const std::lock_guard<std::mutex> held(server.lock);
    return static_cast<int>(server.streams.size());
}

void stop_page_server() {
    if (server.daemon == nullptr) return;
    {
        const std::lock_guard<std::mutex> held(server.lock);
        server.ended = true;
    }
    resume_streams();
    // The streams take their last bytes and end; a while at most.
    for (int wait = 0; wait < 20 && stream_count() > 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        resume_streams();
    }
    MHD_stop_daemon(server.daemon);
    server.daemon = nullptr;
}
