// The documented hosting, on loopback: three novel-server programs on one PostgreSQL
// database behind nginx (Debian's) running the site file the service ships, with TLS.
// Logins and saves work through every instance, and no acknowledged save is lost when
// one instance is killed under load. The systemd unit is checked by systemd itself.
#include "loopback_client.h"
#include "postgres_store.h"
#include "server_process.h"
#include "store_fixture.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace novel::server::testing {
namespace {

// Brings up the shipped deployment from its own files and tests it from the outside. The fixture
// takes the command line from the systemd unit, starts three instances on ports the system picks,
// reads those ports from their output and writes them into a copy of the site file before it
// starts nginx. Requests then go through nginx over TLS, while a test may signal one instance or
// connect to it directly. Results are judged by what remains: rows in the database, mail in the
// outbox, lines in the access log. A machine that lacks a needed program or database skips these
// tests instead of failing them.
const std::filesystem::path kDeploy = std::filesystem::path(NOVEL_TEST_SOURCE_DIR) / ".." / "server" / "deploy";
const char* kNginx = "/usr/sbin/nginx";

// A file that can't be opened gives an empty string and no error, so callers check the content
// they need.
std::string readText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The search resumes behind the inserted text, so a replacement that itself contains `from` is not
// replaced again. If `from` is not found, the text stays unchanged without notice. It must not be
// empty, since an empty string is found at every position and the loop would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

int freePort()
{
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0, which asks the kernel to choose a free one. getsockname then tells
    // which it was.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(socket);
    // The port is stored in network byte order.
    return ntohs(address.sin_port);
}

// nginx in the foreground with a configuration of its own in `prefix`.
class NginxProcess {
public:
    // Forks and runs nginx in the child, while the parent only keeps the process id. A failure to
    // start isn't reported here; it shows when SetUp gets no answer.
    NginxProcess(const std::filesystem::path& prefix)
    {
        m_pid = fork();
        if (m_pid == 0) {
            std::string p = prefix.string() + "/";
            std::string c = p + "nginx.conf";
            // With "daemon off" nginx stays the process that was forked. Otherwise it would
            // detach, and the destructor would signal and wait for a process that had already
            // ended.
            execl(kNginx, kNginx, "-p", p.c_str(), "-c", c.c_str(), "-g", "daemon off;", static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit leaves out the exit handlers and buffered output
            // the child inherited from the test program, which exit would run a second time.
            _exit(127);
        }
    }
    ~NginxProcess()
    {
        // After a failed fork m_pid is -1, and kill(-1, ...) would signal every process this user
        // may signal.
        if (m_pid > 0) {
            // SIGQUIT asks nginx to finish open requests and stop. Waiting for it means nginx is
            // gone before the members declared earlier are torn down.
            kill(m_pid, SIGQUIT);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = -1;
};

class HostedFront : public ::testing::Test {
protected:
    // Missing tools lead to a skip, while an unexpected unit or site file fails the test. The
    // order matters: the instances must have printed their ports before the site file can be
    // written, and that file must exist before nginx starts.
    void SetUp() override
    {
        if (!std::filesystem::exists(kProgram))
            GTEST_SKIP() << kProgram << " is not built";
        if (!std::filesystem::exists(kNginx))
            GTEST_SKIP() << "nginx is not installed";
        m_database = PgCluster::shared().freshDatabase();
        if (m_database.empty())
            GTEST_SKIP() << "PostgreSQL test cluster unavailable: " << PgCluster::shared().problem();
        std::string cert = (m_folder.path() / "cert.pem").string();
        std::string key = (m_folder.path() / "key.pem").string();
        // A self-signed certificate for one day. Its key is left without a passphrase (-nodes),
        // because nobody is there to type one when nginx starts.
        std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
            " -out " + cert + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            GTEST_SKIP() << "openssl could not make a test certificate";

        // Each instance runs as the shipped unit runs it, on a port of its own, with the
        // test database, and the cheapest password hash.
        std::vector<std::string> unitArguments = shippedArguments();
        ASSERT_FALSE(unitArguments.empty()) << "no ExecStart in the unit";
        for (int i = 0; i < 3; ++i) {
            std::vector<std::string> arguments = unitArguments;
            // Each option's value is the word after it, so the loop stops one word before the end.
            for (std::size_t a = 0; a + 1 < arguments.size(); ++a) {
                // Port 0 lets the three instances run side by side with the same arguments. The
                // database and the outbox, by contrast, are shared by all three, so it doesn't
                // matter which one answers a request.
                if (arguments[a] == "--listen" || arguments[a] == "--proxy-listen")
                    arguments[a + 1] = "127.0.0.1:0";
                else if (arguments[a] == "--db")
                    arguments[a + 1] = m_database;
                else if (arguments[a] == "--outbox")
                    arguments[a + 1] = (m_folder.path() / "outbox").string();
            }
            arguments.insert(arguments.end(), {"--hash-memory", "19", "--hash-iterations", "2"});
            // SetUp runs after construction, so this virtual call reaches the override of a
            // derived fixture.
            for (const std::string& extra : extraArguments(i))
                arguments.push_back(extra);
            auto instance = std::make_unique<ServerProcess>(arguments);
            // The line carries two ports: the first is the direct one, the second the socket meant
            // for the proxy. Waiting for it also shows that the instance is listening.
            auto listening = instance->waitForLine(
                std::regex(R"(listening on http://127\.0\.0\.1:(\d+), proxy socket http://127\.0\.0\.1:(\d+))"));
            ASSERT_TRUE(listening) << instance->allOutput();
            m_directPorts.push_back(std::stoi((*listening)[1]));
            m_instancePorts.push_back(std::stoi((*listening)[2]));
            // This text marks a successful save; markedLines() is later used to see whether the
            // instance served one.
            instance->drainInBackground("POST /ApiUsers/saveKeyValue 200");
            m_instances.push_back(std::move(instance));
        }

        // The shipped site file, pointed at these instances, this port and this certificate.
        std::string site = readText(kDeploy / "novel-server.nginx");
        // Without this check a changed upstream line would go unnoticed, since replaceAll leaves
        // the text alone when it finds nothing, and nginx would not know the instances started
        // here.
        ASSERT_NE(site.find("server 127.0.0.1:8518;"), std::string::npos) << "the site file's upstream changed";
        std::string upstream;
        // After one failed attempt nginx leaves that instance out for ten seconds, so a dead one
        // soon stops costing retries.
        for (int port : m_instancePorts)
            upstream += "server 127.0.0.1:" + std::to_string(port) + " max_fails=1 fail_timeout=10s;\n    ";
        replaceAll(site, "server 127.0.0.1:8518;", upstream);
        m_accessLog = m_folder.path() / "nginx" / "logs" / "novel-server.access.log";
        replaceAll(site, "/var/log/nginx/novel-server.access.log", m_accessLog.string());
        m_port = freePort();
        replaceAll(site, "listen 443 ssl;", "listen 127.0.0.1:" + std::to_string(m_port) + " ssl;");
        // The IPv6 listener is dropped, so the copy of the site listens just on the loopback port
        // chosen above.
        replaceAll(site, "listen [::]:443 ssl;", "");
        replaceAll(site, "/etc/ssl/certs/ssl-cert-snakeoil.pem", cert);
        replaceAll(site, "/etc/ssl/private/ssl-cert-snakeoil.key", key);
        std::filesystem::path prefix = m_folder.path() / "nginx";
        // nginx creates its temporary folders itself but not the folder for its logs, so this one
        // must be there first.
        std::filesystem::create_directories(prefix / "logs");
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before nginx reads it.
        std::ofstream(prefix / "site.conf") << site;
        std::string p = prefix.string();
        // Started as root, nginx would run its workers as another user, who might not be let into
        // the test's folder; "user root" prevents that. The pid file, the logs and the temporary
        // paths all lie under the prefix, which keeps them out of the system's folders.
        std::ofstream(prefix / "nginx.conf")
            << (geteuid() == 0 ? "user root;\n" : "") << "worker_processes 2;\n"
            << "pid " << p << "/nginx.pid;\nerror_log " << p << "/logs/error.log;\n"
            << "events { worker_connections 1024; }\nhttp {\n  access_log off;\n"
            << "  client_body_temp_path " << p << "/body;\n  proxy_temp_path " << p << "/proxy;\n  fastcgi_temp_path "
            << p << "/fastcgi;\n  uwsgi_temp_path " << p << "/uwsgi;\n  scgi_temp_path " << p << "/scgi;\n  include "
            << p << "/site.conf;\n}\n";
        m_nginx = std::make_unique<NginxProcess>(prefix);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // `this->` is needed because the new variable hides the method of the same name.
            auto client = this->client();
            // Any HTTP answer will do, even an error status: the result is false only when no
            // response came back.
            if (client->Get("/"))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        FAIL() << "nginx did not answer: " << readText(prefix / "logs" / "error.log");
    }

    // What one instance runs with beyond the unit's own arguments.
    virtual std::vector<std::string> extraArguments(int /*instance*/) const { return {}; }

    // The unit's ExecStart, its ${PUBLIC_URL} filled in from the unit's Environment line.
    static std::vector<std::string> shippedArguments()
    {
        std::string unit = readText(kDeploy / "novel-server.service");
        std::smatch exec;
        std::smatch url;
        // The pattern begins with a line break, so a commented-out ExecStart doesn't match. An
        // empty result tells SetUp that the line is missing.
        if (!std::regex_search(unit, exec, std::regex(R"(\nExecStart=/usr/bin/novel-server ([^\n]*))")))
            return {};
        std::string line = exec[1];
        if (std::regex_search(unit, url, std::regex(R"(\nEnvironment=PUBLIC_URL=([^\n]*))")))
            replaceAll(line, "${PUBLIC_URL}", url[1]);
        std::vector<std::string> arguments;
        std::istringstream words(line);
        // Splits at white space and knows nothing of quotes, so an argument in the unit must not
        // contain a space.
        for (std::string word; words >> word;)
            arguments.push_back(word);
        return arguments;
    }

    // Makes a new client with a connection of its own, which it keeps open between requests. Each
    // thread in the tests below makes one for itself.
    std::unique_ptr<httplib::SSLClient> client()
    {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", m_port);
        // The test certificate is self-signed, so verification would refuse it.
        client->enable_server_certificate_verification(false);
        client->set_keep_alive(true);
        return client;
    }

    // An empty token means that the login did not work.
    struct Player {
        std::int64_t id = 0;
        std::string token;
    };
    // Registers a player, then logs in. The name goes into the form unescaped, so it must consist
    // of plain letters and digits. A failure doesn't stop the test here, so callers assert that
    // the token isn't empty.
    Player enrol(const std::string& name)
    {
        auto c = client();
        std::string form = "first_name=P&last_name=L&email=" + name + "%40example.com&username=" + name +
            "&password=secret1&newsletter=0&user_group_id=0";
        auto registered = c->Post("/?/ApiUsers/register", form, "application/x-www-form-urlencoded");
        EXPECT_TRUE(registered && registered->body == "true");
        auto login = c->Post("/?/ApiUsers/authenticate", "username=" + name + "&password=secret1",
                             "application/x-www-form-urlencoded");
        Player player;
        if (!login)
            return player;
        // With exceptions turned off, a body that isn't JSON gives a discarded value. That is no
        // object, so the player keeps its empty token.
        auto profile = nlohmann::json::parse(login->body, nullptr, false);
        if (profile.is_object() && profile.contains("session_token"))
            player = {profile["userid"].get<std::int64_t>(), profile["session_token"].get<std::string>()};
        return player;
    }

    // True means acknowledged: status 200 and the body "true". False doesn't prove that nothing
    // was stored, because the answer may have been lost after the save.
    static bool save(httplib::SSLClient& client, const Player& player, const std::string& key, std::int64_t value)
    {
        httplib::Headers headers {{"Authorization", "Bearer " + player.token}};
        auto answer = client.Post("/?/ApiUsers/saveKeyValue", headers,
                                  "user_id=" + std::to_string(player.id) + "&game_id=13&key=" + key +
                                      "&value=" + std::to_string(value),
                                  "application/x-www-form-urlencoded");
        return answer && answer->status == 200 && answer->body == "true";
    }

    // Members are destroyed in reverse order, so nginx stops first, then the instances, and the
    // folder with their files goes last.
    TempFolder m_folder;
    std::string m_database;
    std::vector<std::unique_ptr<ServerProcess>> m_instances;
    std::vector<int> m_instancePorts; // the sockets nginx speaks to
    // Ports that lead straight to an instance, past nginx.
    std::vector<int> m_directPorts;
    std::filesystem::path m_accessLog;
    std::unique_ptr<NginxProcess> m_nginx;
    int m_port = 0;
};

TEST_F(HostedFront, EveryInstanceServesAndAKilledOneLosesNoAcknowledgedSave)
{
    constexpr int kPlayers = 6;
    std::vector<Player> players;
    for (int i = 0; i < kPlayers; ++i) {
        players.push_back(enrol("player" + std::to_string(i)));
        ASSERT_FALSE(players.back().token.empty()) << "player " << i << " could not log in through nginx";
    }
    auto c = client();
    // Thirty saves, ten for each instance if spread evenly. The check below asks for just one
    // each, so it doesn't depend on how exactly nginx shares them out.
    for (int n = 0; n < 30; ++n)
        ASSERT_TRUE(save(*c, players[0], "warm" + std::to_string(n), 1));
    for (std::size_t i = 0; i < m_instances.size(); ++i)
        EXPECT_GT(m_instances[i]->markedLines(), 0) << "instance " << i << " served no save";

    // Saves from every player while one instance dies without warning.
    std::atomic<bool> stop {false};
    // One map for each player, all created before the threads start. Each thread writes to its own
    // map, so no lock is needed, and the maps are read after the threads are joined.
    std::vector<std::map<std::string, std::int64_t>> acknowledged(kPlayers);
    std::atomic<int> refused {0};
    std::vector<std::thread> savers;
    for (int p = 0; p < kPlayers; ++p) {
        savers.emplace_back([&, p] {
            auto mine = client();
            for (std::int64_t n = 1; !stop; ++n) {
                // Keys repeat after 300 saves while the value keeps growing: k1 gets 1, then 301,
                // then 601. For one key a larger value is therefore a later save.
                std::string key = "k" + std::to_string(n % 300);
                if (save(*mine, players[static_cast<std::size_t>(p)], key, n))
                    acknowledged[static_cast<std::size_t>(p)][key] = n;
                else
                    ++refused;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // SIGKILL can't be caught, so the instance has no chance to finish or write anything. The
    // saves go on for another second and a half on the other two.
    kill(m_instances[0]->pid(), SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    stop = true;
    for (auto& saver : savers)
        saver.join();

    // Reads the database directly, so the answer doesn't depend on an instance that is still
    // running.
    PostgresStore store(m_database, 1);
    int checked = 0;
    for (int p = 0; p < kPlayers; ++p) {
        std::map<std::string, std::int64_t> stored;
        for (const StoredPair& pair : store.values(players[static_cast<std::size_t>(p)].id, 13))
            stored[pair.key] = std::stoll(pair.value);
        for (const auto& [key, value] : acknowledged[static_cast<std::size_t>(p)]) {
            // Greater is allowed because a save may be stored although its answer was lost: with
            // 301 acknowledged, finding 601 is fine, and finding 1 is a loss. A key that is absent
            // reads as 0, which fails as well, since values start at 1.
            EXPECT_GE(stored[key], value) << "player " << p << " key " << key;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100) << "too few saves went through to say anything";
    // `checked` counts keys, at most 300 for each player, not all the saves made, so this bound is
    // stricter than comparing requests.
    EXPECT_LT(refused.load(), checked) << "nginx moves new requests to the instances still running";
}

// An instance stopped as systemd stops it (SIGTERM) while players fetch and save through
// nginx: it stops taking connections first, so new requests go to the others, and a
// fetch it cannot finish is passed on; no request nginx could send elsewhere fails.
// (This held on the earlier site file too in these runs; it guards the retry rules.)
TEST_F(HostedFront, StoppingOneInstanceFailsNoRequestThatAnotherCouldServe)
{
    constexpr int kPlayers = 12;
    std::vector<Player> players;
    for (int i = 0; i < kPlayers; ++i) {
        players.push_back(enrol("stop" + std::to_string(i)));
        ASSERT_FALSE(players.back().token.empty());
    }
    std::atomic<bool> stop {false};
    std::atomic<int> fetches {0};
    std::atomic<int> saves {0};
    std::atomic<int> failedFetches {0};
    // Unlike fetches, a few failed saves are allowed, up to one in a hundred: 450 saves permit
    // four failures.
    std::atomic<int> failedSaves {0};
    // Guards the text below, which all threads append to. It is read after they are joined, when
    // no lock is needed.
    std::mutex failuresMutex;
    std::string failures;
    std::vector<std::thread> players_;
    for (int p = 0; p < kPlayers; ++p) {
        players_.emplace_back([&, p] {
            auto mine = client();
            const Player& player = players[static_cast<std::size_t>(p)];
            httplib::Headers headers {{"Authorization", "Bearer " + player.token}};
            // Odd rounds fetch and even rounds save, so both kinds are under way when the instance
            // is stopped.
            for (std::int64_t n = 1; !stop; ++n) {
                if (n % 2) {
                    auto answer = mine->Get(
                        ("/?/ApiUsers/getGameDataByGame/" + std::to_string(player.id) + "/13").c_str(), headers);
                    ++fetches;
                    // The condition adds 0 or 1. No answer at all counts as a failure, just like a
                    // status other than 200.
                    failedFetches += !(answer && answer->status == 200);
                } else {
                    ++saves;
                    httplib::Headers saveHeaders {{"Authorization", "Bearer " + player.token}};
                    auto answer = mine->Post("/?/ApiUsers/saveKeyValue", saveHeaders,
                                             "user_id=" + std::to_string(player.id) + "&game_id=13&key=k" +
                                                 std::to_string(n % 50) + "&value=" + std::to_string(n),
                                             "application/x-www-form-urlencoded");
                    if (!(answer && answer->status == 200)) {
                        ++failedSaves;
                        std::lock_guard lock(failuresMutex);
                        failures += (answer ? std::to_string(answer->status) + " " + answer->body
                                            : httplib::to_string(answer.error())) +
                            "; ";
                    }
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    kill(m_instances[0]->pid(), SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    stop = true;
    for (auto& thread : players_)
        thread.join();
    // An exit status of 0 shows that the instance handled the signal and ended by itself.
    EXPECT_EQ(m_instances[0]->exitStatus(), 0);
    // Without enough fetches, finding no failures would mean little.
    EXPECT_GT(fetches.load(), 100);
    EXPECT_EQ(failedFetches.load(), 0) << "of " << fetches << " fetches";
    // A save that had reached the stopping instance when its connection closed cannot be
    // passed on (it may have been stored); that race is rare, never a rule.
    EXPECT_LE(failedSaves.load() * 100, saves.load()) << "of " << saves << " saves: " << failures;
}

// The first instance holds only 16 connections and cuts idle ones after a second, so
// that slow clients keep it full and nginx's connections to it are new ones.
class HostedFrontWithABusyInstance : public HostedFront {
protected:
    std::vector<std::string> extraArguments(int instance) const override
    {
        // Only the first instance is restricted, so the other two have room for what it turns
        // away.
        if (instance != 0)
            return {};
        return {"--max-connections", "16", "--header-timeout", "1"};
    }
};

// An instance that answers busy (503) to a fetch: nginx passes the fetch on to another.
TEST_F(HostedFrontWithABusyInstance, AFetchAnInstanceRefusesAsBusyIsPassedToAnother)
{
    // Done before the connections below fill the first instance, so enrolling doesn't compete with
    // them.
    Player kim = enrol("kim");
    ASSERT_FALSE(kim.token.empty());
    std::atomic<bool> stop {false};
    std::thread holders([&] {
        // Twenty sockets against a limit of 16, so there are always more waiting to take a place
        // than there are places.
        std::vector<int> sockets(20, -1);
        while (!stop) {
            for (std::size_t i = 0; i < sockets.size(); ++i) {
                // The extra byte lengthens the unfinished header and also shows whether the
                // connection still lives. MSG_NOSIGNAL turns a write to a closed connection into
                // an error; without it SIGPIPE could end the test program.
                if (sockets[i] >= 0 && ::send(sockets[i], "x", 1, MSG_NOSIGNAL) != 1) {
                    ::close(sockets[i]);
                    sockets[i] = -1;
                }
                if (sockets[i] < 0) {
                    sockets[i] = connectFrom("127.9.0." + std::to_string(i + 1), m_directPorts[0]);
                    if (sockets[i] >= 0)
                        sendAll(sockets[i], "GET / HTTP/1.1\r\nX-Slow: ");
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        for (int socket : sockets)
            if (socket >= 0)
                ::close(socket);
    });
    // nginx's kept connections to the first instance end within its second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    int failed = 0;
    std::string statuses;
    // Twelve fetches, each with a new client, give nginx repeated occasions to pick the full
    // instance first.
    for (int i = 0; i < 12; ++i) {
        auto c = client();
        auto answer = c->Get(("/?/ApiUsers/getGameDataByGame/" + std::to_string(kim.id) + "/13").c_str(),
                             httplib::Headers {{"Authorization", "Bearer " + kim.token}});
        failed += !(answer && answer->status == 200);
        statuses += (answer ? std::to_string(answer->status) : std::string("none")) + " ";
    }
    // The thread must be joined on every way out, as destroying a joinable std::thread ends the
    // program. That is why no ASSERT, which would return early, stands between its start and this
    // point.
    stop = true;
    holders.join();
    EXPECT_EQ(failed, 0) << statuses;
}

// The hosting steps end to end: a reset mail sent through nginx links to the public
// address the unit sets, never to an instance's loopback socket, and the link's token
// stays out of nginx's access log when the player opens it.
TEST_F(HostedFront, AResetMailLinksToThePublicAddressAndItsTokenStaysOutOfTheAccessLog)
{
    ASSERT_FALSE(enrol("kim").token.empty());
    auto c = client();
    auto asked = c->Post("/?/ApiUsers/forgotPassword", "email=kim%40example.com", "application/x-www-form-urlencoded");
    ASSERT_TRUE(asked && asked->body == "true");
    std::string mail;
    // Keeps the last file listed, so the test relies on the request above having left the one mail
    // in the outbox.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path() / "outbox"))
        mail = readText(entry.path());
    std::smatch link;
    // The first group takes everything before "/?/ApiUsers", that is the scheme and host the
    // player would see; the second is the token.
    ASSERT_TRUE(std::regex_search(mail, link, std::regex(R"((\S+)/\?/ApiUsers/resetPassword/([0-9a-f]{64}))"))) << mail;
    EXPECT_EQ(link[1].str(), "https://accounts.example.invalid") << "the unit's PUBLIC_URL";
    std::string token = link[2];

    auto page = c->Get(("/?/ApiUsers/resetPassword/" + token).c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    std::string access;
    // nginx writes the log line after it has answered, so the page can arrive before its entry.
    // This waits up to 50 times 20 ms, one second in all.
    for (int i = 0; i < 50 && access.find("resetPassword/(token)") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        access = readText(m_accessLog);
    }
    EXPECT_NE(access.find("GET /?/ApiUsers/resetPassword/(token)"), std::string::npos) << access;
    // This means something only because the entry itself was found just before: an empty log
    // wouldn't contain the token either.
    EXPECT_EQ(access.find(token), std::string::npos) << access;
}

// The settings are checked as plain text first, so that part runs even where systemd-analyze is
// missing and the rest is skipped.
TEST(HostingFiles, TheSystemdUnitIsValidAndConfinesTheService)
{
    std::filesystem::path unit = kDeploy / "novel-server.service";
    std::string text = readText(unit);
    for (const char* setting : {"DynamicUser=yes", "StateDirectory=novel-server", "StateDirectoryMode=0700",
                                "ProtectSystem=strict", "NoNewPrivileges=yes", "UMask=0077"})
        EXPECT_NE(text.find(setting), std::string::npos) << setting;
    if (!std::filesystem::exists("/usr/bin/systemd-analyze"))
        GTEST_SKIP() << "systemd-analyze is not installed";
    // The unit names the installed program; verify it against the built one.
    TempFolder folder;
    // systemd-analyze complains when the program in ExecStart doesn't exist, so a copy that names
    // the built program is checked and the shipped unit stays untouched.
    std::string local = text;
    replaceAll(local, "/usr/bin/novel-server", kProgram);
    // The copy keeps the .service ending, from which systemd tells what kind of unit it is.
    std::ofstream(folder.path() / "novel-server.service") << local;
    std::string command = "systemd-analyze verify --man=no " + (folder.path() / "novel-server.service").string() +
        " > " + (folder.path() / "verify.txt").string() + " 2>&1";
    // Zero means that the shell ran and the command succeeded. Its output went to a file, so a
    // failure can show what systemd objected to.
    int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << readText(folder.path() / "verify.txt");
}

} // namespace
} // namespace novel::server::testing
