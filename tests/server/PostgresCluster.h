#pragma once
// A throw-away PostgreSQL cluster for the tests: initdb in a temporary folder, the server
// on a socket in that folder only (no TCP port), run as the unprivileged user "nobody"
// when the tests run as root (postgres refuses root), and removed at the end. Each test
// gets a database of its own.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <pqxx/pqxx>

namespace pg_test {

inline const char* kBin = "/usr/lib/postgresql/15/bin/";

class Cluster {
public:
    Cluster() {
        dir_ = std::filesystem::temp_directory_path() / ("lumo-pg-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (nobody == nullptr || chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return;
            asUser_ = "runuser -u nobody -- ";
        }
        const std::string data = (dir_ / "data").string();
        if (!run(std::string(kBin) + "initdb --no-sync -A trust -U lumo -D " + data + " >" + (dir_ / "initdb.log").string() + " 2>&1"))
            return;
        up_ = start();
    }
    ~Cluster() {
        if (up_) run(std::string(kBin) + "pg_ctl -D " + (dir_ / "data").string() + " -m immediate -w stop >/dev/null 2>&1");
        std::filesystem::remove_all(dir_);
    }
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

    [[nodiscard]] bool up() const { return up_; }
    [[nodiscard]] std::string why() const { return "no PostgreSQL cluster could start; see " + dir_.string(); }

    /// A new, empty database and its address.
    std::string freshDatabase() {
        const std::string name = "lumo_test_" + std::to_string(++databases_);
        pqxx::connection admin(uri("postgres"));
        pqxx::nontransaction(admin).exec("CREATE DATABASE " + name);
        return uri(name);
    }
    [[nodiscard]] std::string uri(const std::string& database) const {
        return "postgresql:///" + database + "?host=" + dir_.string() + "&port=" + std::to_string(kPort) + "&user=lumo";
    }

    /// A fast restart: the server ends its connections and comes back on the same data.
    bool restart() {
        return run(std::string(kBin) + "pg_ctl -D " + (dir_ / "data").string() + " -m fast -w stop >/dev/null 2>&1") && start();
    }

private:
    static constexpr int kPort = 5433;
    bool run(const std::string& command) const { return std::system((asUser_ + command).c_str()) == 0; }
    bool start() {
        return run(std::string(kBin) + "pg_ctl -D " + (dir_ / "data").string() + " -l " + (dir_ / "server.log").string() +
                   " -o \"-k " + dir_.string() + " -p " + std::to_string(kPort) + " -c listen_addresses=''\" -w start >/dev/null 2>&1");
    }

    std::filesystem::path dir_;
    std::string asUser_;
    bool up_ = false;
    int databases_ = 0;
};

/// The one cluster of the test program, started on first use.
inline Cluster& cluster() {
    static Cluster c;
    return c;
}

}  // namespace pg_test
