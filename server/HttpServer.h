#pragma once
// The HTTP side of lumo-server over cpp-httplib: routes the API to ScoreApi and everything
// else to the built page, with the request limits and the CORS rule.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "ScoreApi.h"
#include "StaticFiles.h"

namespace httplib {
class Server;
}

namespace lumo::server {

struct HttpOptions {
    std::size_t maxBody = 96 * 1024;
    int threads = 8;
    /// The one origin a browser may call the API from; empty: no cross-origin calls.
    std::string allowOrigin;
    /// Take the client's address from X-Forwarded-For's last entry (a reverse proxy in front).
    bool behindProxy = false;
};

class HttpServer {
public:
    HttpServer(ScoreApi& api, std::optional<StaticFiles> page, HttpOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Binds to `host`:`port` (0: any free port) and returns the port; -1 when it cannot.
    int bind(const std::string& host, int port);
    /// Serves until `stop` (from any thread).
    bool run();
    void stop();

private:
    std::unique_ptr<httplib::Server> http_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> finished_{false};
};

}  // namespace lumo::server
