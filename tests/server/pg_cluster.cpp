/*
 * Runs one private PostgreSQL server for the test program and hands out new databases on it. The
 * first call to shared() runs startOnce, which makes sure a machine-wide template exists, copies
 * it into a temporary folder and starts a server on a free port. freshDatabase then connects to
 * that server and depends on the port and success flag left by the start. A registered test
 * environment calls stop, which shuts the server down before deleting its folder.
 */
#include "pg_cluster.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace novel::server::testing {

namespace {

constexpr const char* kBin = "/usr/lib/postgresql/15/bin";
// The version in this path must change together with kBin, since a data directory works only with
// the major version that made it.
constexpr const char* kTemplate = "/tmp/novel-test-pg-template-15";

bool runningAsRoot() { return geteuid() == 0; }

// Runs a shell command as the server's user; the paths in it are ours (mkdtemp), so
// quoting them is enough.
int runAsServerUser(const std::string& command)
{
    // PostgreSQL refuses to run as root. The command is wrapped in single quotes here, so it must
    // not contain any itself; double quotes pass through.
    std::string line = runningAsRoot() ? "runuser -u postgres -- sh -c '" + command + "'" : command;
    return std::system((line + " >/dev/null 2>&1").c_str());
}

// Changes the owner of the path itself, not of anything inside it.
bool giveToServerUser(const std::string& path)
{
    if (!runningAsRoot())
        return true;
    passwd* user = getpwnam("postgres");
    if (!user)
        return false;
    return chown(path.c_str(), user->pw_uid, user->pw_gid) == 0;
}

// Binding to port 0 makes the kernel pick a free port, read back with getsockname. Returns 0 on
// failure.
int freeLoopbackPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// initdb once per machine; concurrent test programs wait on a lock file.
bool ensureTemplate(std::string& problem)
{
    std::string ready = std::string(kTemplate) + "/ready";
    if (std::filesystem::exists(ready))
        return true;
    int lock = open("/tmp/novel-test-pg-template.lock", O_CREAT | O_RDWR, 0666);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        problem = "cannot lock the PostgreSQL template";
        return false;
    }
    // Looked up again under the lock, because another program may have finished the template while
    // this one waited.
    bool made = std::filesystem::exists(ready);
    if (!made) {
        std::error_code ignored;
        // A folder without the marker is left from an unfinished attempt, and initdb refuses a
        // directory that is not empty.
        std::filesystem::remove_all(kTemplate, ignored);
        std::filesystem::create_directories(kTemplate, ignored);
        giveToServerUser(kTemplate);
        std::string data = std::string(kTemplate) + "/data";
        int status = runAsServerUser(std::string(kBin) + "/initdb -D " + data +
                                     " -U postgres --auth=trust -E UTF8 --no-locale --no-sync");
        if (status == 0) {
            // Written after initdb succeeds, so its presence vouches for a complete template even
            // to programs that skip the lock.
            std::FILE* marker = std::fopen(ready.c_str(), "w");
            if (marker)
                std::fclose(marker);
            made = marker != nullptr;
        }
        if (!made)
            problem = "initdb failed (is PostgreSQL 15 installed in " + std::string(kBin) + "?)";
    }
    flock(lock, LOCK_UN);
    close(lock);
    return made;
}

std::string address(int port, const std::string& database)
{
    return "postgresql://postgres@127.0.0.1:" + std::to_string(port) + "/" + database;
}

// Stops the cluster when the test program ends.
class ClusterEnvironment : public ::testing::Environment {
public:
    void TearDown() override { PgCluster::shared().stop(); }
};

// Initialised before main runs, which registers the environment in time; GoogleTest takes
// ownership of the object.
[[maybe_unused]] auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

} // namespace

PgCluster& PgCluster::shared()
{
    static PgCluster cluster;
    static std::once_flag started;
    // A failed start is not retried: later callers get the same cluster with ok() false and the
    // reason in problem().
    std::call_once(started, [] { cluster.m_ok = cluster.startOnce(); });
    return cluster;
}

PgCluster::PgCluster() = default;

PgCluster::~PgCluster() { stop(); }

bool PgCluster::startOnce()
{
    if (!std::filesystem::exists(std::string(kBin) + "/pg_ctl")) {
        m_problem = std::string("PostgreSQL server binaries not found in ") + kBin;
        return false;
    }
    if (!ensureTemplate(m_problem))
        return false;
    std::string pattern = (std::filesystem::temp_directory_path() / "novel-test-pg-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place.
    if (!mkdtemp(pattern.data())) {
        m_problem = "cannot create a folder for PostgreSQL";
        return false;
    }
    // Stored before the remaining steps so that stop() removes the folder even if one of them
    // fails.
    m_folder = pattern;
    giveToServerUser(m_folder);
    std::string data = m_folder + "/data";
    // -a keeps owner and permissions, which PostgreSQL checks on its data directory.
    if (std::system(("cp -a " + std::string(kTemplate) + "/data " + data).c_str()) != 0) {
        m_problem = "cannot copy the PostgreSQL template";
        return false;
    }
    // The port is released before PostgreSQL binds it, so another process may take it in between;
    // each attempt picks a new one.
    for (int attempt = 0; attempt < 5; ++attempt) {
        int port = freeLoopbackPort();
        // The Unix socket goes into the private folder, and durability is off because the data is
        // thrown away.
        std::string options = "-p " + std::to_string(port) + " -k " + m_folder +
            " -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
        int status = runAsServerUser(std::string(kBin) + "/pg_ctl -D " + data + " -l " + m_folder +
                                     "/server.log -w -t 30 -o \"" + options + "\" start");
        if (status == 0) {
            m_port = port;
            return true;
        }
    }
    m_problem = "pg_ctl could not start PostgreSQL (see " + m_folder + "/server.log)";
    return false;
}

std::string PgCluster::freshDatabase()
{
    if (!m_ok)
        return "";
    // The process id separates programs and the counter separates calls, as in novel_test_4711_1
    // and novel_test_4711_2.
    std::string name = "novel_test_" + std::to_string(getpid()) + "_" + std::to_string(++m_databases);
    PGconn* connection = PQconnectdb(address(m_port, "postgres").c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        m_problem = std::string("cannot reach the test cluster: ") + PQerrorMessage(connection);
        PQfinish(connection);
        return "";
    }
    PGresult* result = PQexec(connection, ("CREATE DATABASE " + name).c_str());
    bool created = PQresultStatus(result) == PGRES_COMMAND_OK;
    // The message belongs to the result, so it is copied before PQclear.
    if (!created)
        m_problem = std::string("CREATE DATABASE failed: ") + PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(connection);
    return created ? address(m_port, name) : "";
}

void PgCluster::stop()
{
    // The port is nonzero only after a successful start. Resetting it and the folder makes a
    // second call, such as the destructor's, do nothing.
    if (m_port != 0) {
        runAsServerUser(std::string(kBin) + "/pg_ctl -D " + m_folder + "/data -m immediate -w stop");
        m_port = 0;
        m_ok = false;
    }
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        m_folder.clear();
    }
}

} // namespace novel::server::testing
