/*
 * Configures one cpp-httplib server: limits first, then a hook for the cross-origin headers, then
 * routes that pass each request to ScoreApi or StaticFiles and copy the answer back. Handlers run
 * on the pool's threads and hold `api` by reference, so it must outlive the server. Routes are
 * tried in the order they were added, which is why the catch-all patterns follow the exact calls.
 * `bind` comes before `run`, and `stop`, called from another thread, meets `run` through three
 * shared flags.
 */
#include "HttpServer.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace lumo::server {
namespace {

std::string clientAddress(const httplib::Request& req, bool behindProxy) {
    if (behindProxy && req.has_header("X-Forwarded-For")) {
        const std::string chain = req.get_header_value("X-Forwarded-For");
        const std::size_t comma = chain.rfind(',');
        std::string last = comma == std::string::npos ? chain : chain.substr(comma + 1);
        while (!last.empty() && last.front() == ' ') last.erase(0, 1);
        if (!last.empty() && last.size() <= 64) return last;
    }
    return req.remote_addr;
}

void send(httplib::Response& res, const ApiReply& reply) {
    res.status = reply.status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(reply.body, "application/json");
}

}  // namespace

HttpServer::HttpServer(ScoreApi& api, std::optional<StaticFiles> page, HttpOptions options)
    : http_(std::make_unique<httplib::Server>()) {
    httplib::Server& http = *http_;
    // The pool is made later, when listening starts, and `options` is gone by then: the lambda
    // needs its own copy of the number. The library deletes the pool.
    const int threads = options.threads;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http.set_payload_max_length(options.maxBody);
    http.set_read_timeout(10, 0);
    http.set_write_timeout(10, 0);
    // A kept-alive connection occupies a pool thread even while idle, so the wait is short.
    http.set_keep_alive_timeout(5);
    http.set_keep_alive_max_count(1000);
    http.set_tcp_nodelay(true);  // small JSON answers must not wait for the client's delayed ACK

    const std::string origin = options.allowOrigin;
    const bool behindProxy = options.behindProxy;
    // Unhandled lets normal routing go on, with the headers set here kept on the response.
    http.set_pre_routing_handler([origin](const httplib::Request& req, httplib::Response& res) {
        if (req.path.rfind("/api/", 0) != 0 || origin.empty()) return httplib::Server::HandlerResponse::Unhandled;
        if (req.get_header_value("Origin") == origin) {
            res.set_header("Access-Control-Allow-Origin", origin);
            res.set_header("Vary", "Origin");
        }
        // A preflight ends here, before the routes. Another origin gets the 204 too, but without
        // Allow-Origin, so the browser blocks its call.
        if (req.method == "OPTIONS") {
            res.set_header("Access-Control-Allow-Methods", "GET, POST");
            res.set_header("Access-Control-Allow-Headers", "Content-Type");
            res.set_header("Access-Control-Max-Age", "600");
            res.status = 204;
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    http.Post("/api/v1/scores", [&api, behindProxy](const httplib::Request& req, httplib::Response& res) {
        const std::string type = req.get_header_value("Content-Type");
        // A prefix test, so "application/json; charset=utf-8" passes too.
        if (type.rfind("application/json", 0) != 0) {
            send(res, errorReply(415, "the body must be application/json"));
            return;
        }
        send(res, api.submit(req.body, clientAddress(req, behindProxy)));
    });
    // A parameter that is absent arrives as an empty string, which `leaderboard` reads as not
    // given.
    http.Get(R"(/api/v1/leaderboards/([^/]{1,16}))", [&api, behindProxy](const httplib::Request& req, httplib::Response& res) {
        send(res, api.leaderboard(req.matches[1].str(), req.get_param_value("limit"), req.get_param_value("player"),
                                  req.get_param_value("around"), clientAddress(req, behindProxy)));
    });
    http.Get("/api/v1/health", [](const httplib::Request&, httplib::Response& res) {
        send(res, {200, R"({"ok":true})"});
    });
    // Stands before the page's pattern, so that an unknown API path gets a JSON error.
    http.Get(R"(/api/.*)", [](const httplib::Request&, httplib::Response& res) {
        send(res, errorReply(404, "no such API call"));
    });
    http.Post(R"(/.*)", [](const httplib::Request&, httplib::Response& res) {
        send(res, errorReply(405, "only the API takes POST"));
    });
    if (page) {
        http.Get(R"(/.*)", [files = std::move(*page)](const httplib::Request& req, httplib::Response& res) {
            const std::optional<StaticReply> file =
                files.get(req.path, req.get_header_value("Accept-Encoding"), req.get_header_value("If-None-Match"));
            if (!file) {
                res.status = 404;
                res.set_content("Not found\n", "text/plain; charset=utf-8");
                return;
            }
            res.status = file->status;
            for (const auto& [name, value] : file->headers) res.set_header(name, value);
            // Other statuses go out with their headers and no body.
            if (file->status == 200) res.set_content(file->body, file->contentType);
        });
    }
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        send(res, errorReply(500, "the server failed on this request"));
    });
}

// Defined here because the header only forward-declares httplib::Server, and unique_ptr needs the
// full type to delete it.
HttpServer::~HttpServer() = default;

int HttpServer::bind(const std::string& host, int port) {
    if (port == 0) return http_->bind_to_any_port(host);
    return http_->bind_to_port(host, port) ? port : -1;
}

bool HttpServer::run() {
    // Set before `stopping_` is read, while `stop` writes and reads the two the other way round:
    // at least one side sees the other, so no stop is lost.
    running_ = true;
    const bool served = !stopping_ && http_->listen_after_bind();
    finished_ = true;
    return served;
}

void HttpServer::stop() {
    // The library drops a stop that comes before its loop has begun: wait for the loop.
    stopping_ = true;
    // With no `run` yet there is no loop to end; a later `run` finds `stopping_` set and returns
    // false. The flag is never cleared.
    if (!running_) return;
    while (!http_->is_running() && !finished_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http_->stop();
}

}  // namespace lumo::server
