/*
 * Sends requests to a service on the loopback address and hands back the status and body as a
 * plain Answer. The helpers for registering, logging in, saving and fetching build on post and
 * get, which add the headers. A test usually calls session first and passes the resulting id and
 * token to save and fetch.
 */
#pragma once
// A plain HTTP client speaking the service's requests, for the service tests: the
// routes and form fields as the game sends them, with helpers for the usual steps.
#include "test_server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>

namespace novel::server::testing {

inline TestServerOptions withSettings(const ServiceSettings& settings)
{
    TestServerOptions options;
    options.settings = settings;
    return options;
}

// Keeps status 0 and an empty body when no HTTP answer arrived, so a broken connection differs
// from every real status.
struct Answer {
    int status = 0;
    std::string body;
};

struct Session {
    std::int64_t userId = 0;
    std::string token;
};

class ServiceClient {
public:
    // Keep-alive lets successive requests of one client share a connection.
    explicit ServiceClient(int port) : m_client("127.0.0.1", port) { m_client.set_keep_alive(true); }

    // Behind a trusted proxy: the client address the proxy names.
    void setForwardedFor(std::string address) { m_forwardedFor = std::move(address); }

    Answer post(const std::string& route, const std::string& body, const std::string& token = "")
    {
        httplib::Headers headers = baseHeaders();
        if (!token.empty())
            headers.emplace("Authorization", "Bearer " + token);
        // The route sits behind the question mark, so the URL path is just "/" and the service
        // finds the route in the query.
        auto result =
            m_client.Post(("/?/ApiUsers/" + route).c_str(), headers, body, "application/x-www-form-urlencoded");
        return result ? Answer {result->status, result->body} : Answer {};
    }

    Answer get(const std::string& route, const std::string& token = "")
    {
        httplib::Headers headers = baseHeaders();
        if (!token.empty())
            headers.emplace("Authorization", "Bearer " + token);
        auto result = m_client.Get(("/?/ApiUsers/" + route).c_str(), headers);
        return result ? Answer {result->status, result->body} : Answer {};
    }

    Answer registerUser(const std::string& name, const std::string& email, const std::string& password = "secret1")
    {
        return post("register",
                    "first_name=First&last_name=Last&email=" + escape(email) + "&username=" + escape(name) +
                        "&password=" + escape(password) + "&newsletter=0&user_group_id=26");
    }

    Answer login(const std::string& name, const std::string& password = "secret1")
    {
        return post("authenticate", "username=" + escape(name) + "&password=" + escape(password) + "&user_group_id=26");
    }

    // Registers (when new) and logs in; a failed step fails the test.
    Session session(const std::string& name, const std::string& password = "secret1")
    {
        // The answer is ignored on purpose: for a name already taken the registration is refused,
        // and the login below still works if the password is the registered one.
        registerUser(name, name + "@example.com", password);
        Answer answer = login(name, password);
        EXPECT_EQ(answer.status, 200);
        // With exceptions off, text that is not JSON yields a discarded value, which is_object
        // rejects. A refused login is an object but has no session_token.
        auto profile = nlohmann::json::parse(answer.body, nullptr, false);
        if (!profile.is_object() || !profile.contains("session_token")) {
            ADD_FAILURE() << "login of " << name << " answered " << answer.body;
            return {};
        }
        return {profile["userid"].get<std::int64_t>(), profile["session_token"].get<std::string>()};
    }

    Answer save(const Session& session, const std::string& key, const std::string& value, std::int64_t userId = 0)
    {
        // A userId of 0 stands for the session's own user; another id lets a test ask for someone
        // else's data with this token.
        return post("saveKeyValue",
                    "user_id=" + std::to_string(userId ? userId : session.userId) + "&game_id=13&key=" + escape(key) +
                        "&value=" + escape(value),
                    session.token);
    }

    Answer fetch(const Session& session, std::int64_t userId = 0)
    {
        return get("getGameDataByGame/" + std::to_string(userId ? userId : session.userId) + "/13", session.token);
    }

    static std::string escape(const std::string& text)
    {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        // Works byte by byte, so UTF-8 text is encoded too: "@" is 0x40 and becomes "%40". The
        // unsigned type keeps c >> 4 within 0 to 15 and the argument of isalnum valid.
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                out.push_back(static_cast<char>(c));
            } else {
                out.push_back('%');
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 15]);
            }
        }
        return out;
    }

private:
    httplib::Headers baseHeaders() const
    {
        httplib::Headers headers;
        // Without a set address the header is left out altogether, not sent empty.
        if (!m_forwardedFor.empty())
            headers.emplace("X-Forwarded-For", m_forwardedFor);
        return headers;
    }

    httplib::Client m_client;
    std::string m_forwardedFor;
};

} // namespace novel::server::testing
