// The publisher: each place posted (libcurl, on a thread of its own) to a
// pub/sub server's channel, which sends the same event to its subscribers.
// One post at a time; a place that comes meanwhile waits as the newest,
// replacing one that waited before it, so a slow server never makes a queue.
#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "serve/serve.hpp"

constexpr long PostTimeoutMs = 5000;  // a post the server has not answered by then has failed

struct Publisher {
    std::string url;
    std::thread thread;
    std::mutex lock;  // everything below
    std::condition_variable changed;
    std::string waiting;  // the newest place not yet posted, or empty
    bool stopping;
};
static Publisher publisher;

static std::size_t ignore_answer(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// One post; empty when the server took it, else why not.
static std::string post(CURL* curl, const std::string& data) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(data.size()));
    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) return curl_easy_strerror(code);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) return "the server answered " + std::to_string(status);
    return std::string();
}

static void post_places() {
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, publisher.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, PostTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ignore_answer);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    std::unique_lock<std::mutex> held(publisher.lock);
    for (;;) {
        publisher.changed.wait(held, [] { return publisher.stopping || !publisher.waiting.empty(); });
        if (publisher.waiting.empty()) break;  // stopping, and all is posted
        const std::string data = std::move(publisher.waiting);
        publisher.waiting.clear();
        held.unlock();
        // A post that fails is not tried again: the next place replaces it.
        (void)post(curl, data);
        held.lock();
    }
    held.unlock();
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

bool start_publisher(const char* url, std::string& failure) {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        failure = "cannot start libcurl";
        return false;
    }
    // The server is there before the show starts (any answer will do: nchan
    // answers a GET of its publisher location with the channel's state).
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, PostTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ignore_answer);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    const CURLcode reached = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (reached != CURLE_OK) {
        failure = std::string("cannot reach ") + url + ": " + curl_easy_strerror(reached);
        return false;
    }
    publisher.url = url;
    publisher.thread = std::thread(post_places);
    return true;
}

void publish_place(const std::string& data) {
    {
        const std::lock_guard<std::mutex> held(publisher.lock);
        publisher.waiting = data;
    }
    publisher.changed.notify_one();
}

void stop_publisher() {
    if (!publisher.thread.joinable()) return;
    {
        const std::lock_guard<std::mutex> held(publisher.lock);
        publisher.stopping = true;
    }
    publisher.changed.notify_one();
    publisher.thread.join();
}
