#pragma once
// A throw-away PostgreSQL cluster for the tests: initdb in a temporary folder, the server
// on a socket in that folder only (no TCP port), run as the unprivileged user "nobody"
// when the tests run as root (postgres refuses root), and removed at the end. Each test
// gets a database of its own. As root the server runs in a mount namespace of its own
// with a tablespace on a tmpfs of a few pages, where a table may be put to fill its disk;
// the tests' own view of the file systems is left as it was.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

    /// True when the tablespace `tiny` is on a file system of a few pages (not possible
    /// without the right to mount in a namespace of one's own).
    bool tinyTablespace() {
        if (!tiny_) return false;
        if (!tinyCreated_) {
            pqxx::connection admin(uri("postgres"));
            pqxx::nontransaction(admin).exec("CREATE TABLESPACE tiny LOCATION '" + (dir_ / "tiny").string() + "'");
            tinyCreated_ = true;
        }
        return true;
    }

    /// A fast restart: the server ends its connections and comes back on the same data.
    bool restart() {
        return run(std::string(kBin) + "pg_ctl -D " + (dir_ / "data").string() + " -m fast -w stop >/dev/null 2>&1") && start();
    }

private:
    static constexpr int kPort = 5433;
    static constexpr int kTinyBytes = 64 * 1024;
    bool run(const std::string& command) const { return std::system((asUser_ + command).c_str()) == 0; }
    bool start() {
        const std::string pgCtl = asUser_ + kBin + "pg_ctl -D " + (dir_ / "data").string() + " -l " + (dir_ / "server.log").string() +
                                  " -o \"-k " + dir_.string() + " -p " + std::to_string(kPort) + " -c listen_addresses=''\" -w start";
        tiny_ = tinyCreated_ = false;
        if (!asUser_.empty()) {
            const passwd* nobody = getpwnam("nobody");
            const std::filesystem::path script = dir_ / "start-with-tiny-disk.sh";
            std::filesystem::create_directories(dir_ / "tiny");
            std::ofstream(script) << "mount -t tmpfs -o size=" << kTinyBytes << ",mode=0700,uid=" << nobody->pw_uid
                                  << ",gid=" << nobody->pw_gid << " lumo-tiny " << (dir_ / "tiny").string() << " && " << pgCtl << "\n";
            tiny_ = std::system(("unshare --mount --propagation private sh " + script.string() + " >/dev/null 2>&1").c_str()) == 0;
            if (tiny_) return true;
        }
        return std::system((pgCtl + " >/dev/null 2>&1").c_str()) == 0;
    }

    std::filesystem::path dir_;
    std::string asUser_;
    bool up_ = false;
    bool tiny_ = false;
    bool tinyCreated_ = false;
    int databases_ = 0;
};

/// The one cluster of the test program, started on first use.
inline Cluster& cluster() {
    static Cluster c;
    return c;
}

}  // namespace pg_test
