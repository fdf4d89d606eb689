// The three embedded HTTP servers Debian offers, side by side on 127.0.0.1: does a fresh request
// still get its answer while 500 clients hold connections open? Built once per library by
// bench/httpd-compare.sh (-DUSE_MHD, -DUSE_HTTPLIB or -DUSE_CIVET), run as
//   httpd-compare keepalive    each held client sent one whole request and keeps the connection
//   httpd-compare unfinished   each held client sent a request head without its end
// Prints the slowest of 20 fresh requests before and while the 500 are held, the failures and
// the server's threads. A server that does not answer at all never prints (the script's timeout).
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined(USE_HTTPLIB)
#include <httplib.h>
#elif defined(USE_CIVET)
#include <civetweb.h>
#else
#include <microhttpd.h>
#endif

namespace {
const int PORT = 18765;
const char* const BODY = "{\"state\":\"printing\"}";

int threads()
{
    int n = 0;
    DIR* d = opendir("/proc/self/task");
    while (readdir(d))
        ++n;
    closedir(d);
    return n - 2; // "." and ".."
}

int connectToServer()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(PORT);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    timeval tv{10, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return s;
}

// ms for one request on a fresh connection; -1 when it got no 200.
double freshRequest()
{
    const auto t0 = std::chrono::steady_clock::now();
    const int s = connectToServer();
    const char* req = "GET /api/status HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    send(s, req, strlen(req), 0);
    char buf[4096];
    std::string got;
    ssize_t n;
    while ((n = recv(s, buf, sizeof buf, 0)) > 0)
        got.append(buf, size_t(n));
    close(s);
    const auto t1 = std::chrono::steady_clock::now();
    return got.find(" 200 ") != std::string::npos
               ? std::chrono::duration<double, std::milli>(t1 - t0).count()
               : -1;
}

#if defined(USE_CIVET)
int civetHandler(mg_connection* c, void*)
{
    mg_send_http_ok(c, "application/json", static_cast<long long>(strlen(BODY)));
    mg_write(c, BODY, strlen(BODY));
    return 200;
}
#elif !defined(USE_HTTPLIB)
MHD_Result mhdHandler(void*, MHD_Connection* c, const char*, const char*, const char*, const char*,
                      size_t*, void**)
{
    MHD_Response* r = MHD_create_response_from_buffer(strlen(BODY), const_cast<char*>(BODY),
                                                      MHD_RESPMEM_PERSISTENT);
    const MHD_Result ok = MHD_queue_response(c, 200, r);
    MHD_destroy_response(r);
    return ok;
}
#endif
} // namespace

int main(int argc, char** argv)
{
    const bool unfinished = argc > 1 && std::string(argv[1]) == "unfinished";
#if defined(USE_HTTPLIB)
    httplib::Server server; // its defaults: a pool of max(8, cores - 1) threads
    server.Get("/api/status", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(BODY, "application/json");
    });
    std::thread t([&] { server.listen("127.0.0.1", PORT); });
    t.detach();
    while (!server.is_running())
        usleep(1000);
    const char* name = "cpp-httplib 0.11.4";
#elif defined(USE_CIVET)
    mg_init_library(0);
    const char* options[] = {"listening_ports", "127.0.0.1:18765", "num_threads", "50", nullptr};
    mg_callbacks callbacks{};
    mg_context* ctx = mg_start(&callbacks, nullptr, options);
    mg_set_request_handler(ctx, "/api/status", civetHandler, nullptr);
    const char* name = "civetweb 1.15";
#else
    MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL, PORT, nullptr, nullptr,
                     &mhdHandler, nullptr, MHD_OPTION_CONNECTION_LIMIT, 1000u, MHD_OPTION_END);
    const char* name = "libmicrohttpd 0.9.75";
#endif
    double idle = 0;
    for (int i = 0; i < 20; ++i)
        idle = std::max(idle, freshRequest());
    const char* held = unfinished ? "GET /api/status HTTP/1.1\r\nHost: x\r\n"
                                  : "GET /api/status HTTP/1.1\r\nHost: x\r\n\r\n";
    std::vector<int> clients;
    for (int i = 0; i < 500; ++i) {
        const int s = connectToServer();
        if (s >= 0) {
            send(s, held, strlen(held), 0);
            clients.push_back(s);
        }
    }
    usleep(300000);
    double worst = 0;
    int failed = 0;
    for (int i = 0; i < 20; ++i) {
        const double ms = freshRequest();
        if (ms < 0)
            ++failed;
        else
            worst = std::max(worst, ms);
    }
    std::printf("%-21s %-10s alone: slowest %.2f ms | 500 held: %d of 20 failed, slowest %.1f "
                "ms, %d threads\n",
                name, unfinished ? "unfinished" : "keepalive", idle, failed, worst, threads());
    std::fflush(stdout);
    _exit(0); // the held clients and the servers go with the process
}
