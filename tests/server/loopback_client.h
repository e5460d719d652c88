#pragma once
// Requests from a chosen loopback source address (anything in 127.0.0.0/8), so that one
// test can speak as many clients: a raw socket bound to the source, one request with
// "Connection: close", the answer read to the server's close.
#include "service_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

namespace novel::server::testing {

// A blocking TCP connection from `source` to the server on 127.0.0.1; -1 when refused.
inline int connectFrom(const std::string& source, int port)
{
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    sockaddr_in remote {};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(socket, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

inline bool sendAll(int socket, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// What arrives within `wait`, up to the server's close.
inline std::string readFor(int socket, std::chrono::milliseconds wait)
{
    using Clock = std::chrono::steady_clock;
    std::string text;
    auto deadline = Clock::now() + wait;
    while (Clock::now() < deadline) {
        pollfd ready {socket, POLLIN, 0};
        int left =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (::poll(&ready, 1, std::max(left, 1)) <= 0)
            break;
        char chunk[4096];
        ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
        if (got <= 0)
            break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    return text;
}

// The status and body of a whole HTTP answer; status 0 when there is none.
inline Answer parseAnswer(const std::string& text)
{
    Answer answer;
    if (text.size() < 12 || !text.starts_with("HTTP/1."))
        return answer;
    answer.status = std::atoi(text.c_str() + 9);
    auto end = text.find("\r\n\r\n");
    if (end != std::string::npos)
        answer.body = text.substr(end + 4);
    return answer;
}

// One request of the service's API (`route` as in "authenticate") from `source`.
inline Answer requestFrom(const std::string& source, int port, const std::string& method, const std::string& route,
                          const std::string& body = "", const std::string& headers = "",
                          std::chrono::milliseconds wait = std::chrono::seconds(10))
{
    int socket = connectFrom(source, port);
    if (socket < 0)
        return {};
    std::string request =
        method + " /?/ApiUsers/" + route + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers;
    if (method == "POST")
        request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\n";
    request += "\r\n" + body;
    Answer answer;
    if (sendAll(socket, request))
        answer = parseAnswer(readFor(socket, wait));
    ::close(socket);
    return answer;
}

inline Answer loginFrom(const std::string& source, int port, const std::string& name,
                        const std::string& password = "secret1", const std::string& headers = "")
{
    return requestFrom(source, port, "POST", "authenticate",
                       "username=" + ServiceClient::escape(name) + "&password=" + ServiceClient::escape(password) +
                           "&user_group_id=26",
                       headers);
}

} // namespace novel::server::testing
