/*
 * Runs a small HTTP endpoint on a thread of its own, so a test can point a client at url() and
 * later look at what was sent. The constructor binds and listens before it starts the thread, so a
 * client may connect as soon as the object exists. Connections are handled one after another: read
 * the head, read any announced body, record the request, answer, close.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

/// A loopback server that answers each connection with what `answer` makes
/// of the request's head.
class LoopbackServer {
public:
    // `answer` runs on the server's thread, so state it shares with the test needs its own
    // synchronisation.
    explicit LoopbackServer(std::function<std::string(const std::string&)> answer) : m_answer(std::move(answer))
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int yes = 1;
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_socket, 8) != 0)
            throw std::runtime_error("cannot listen on loopback");
        // The address was bound with port 0, which lets the system pick a free one; the chosen
        // port has to be read back for url().
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackServer()
    {
        m_stopping = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        // serve() uses the members, so the thread must end before they are destroyed.
        m_thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    std::vector<std::string> requests()
    {
        // Returns a copy, as the server's thread may append meanwhile.
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void serve()
    {
        while (!m_stopping) {
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                return;
            std::string head;
            char buffer[4096];
            // The head may arrive in pieces, and the last read may already hold part of the body.
            while (head.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::read(client, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                head.append(buffer, size_t(n));
            }
            readBody(client, head);
            {
                const std::lock_guard lock(m_mutex);
                m_requests.push_back(head);
            }
            // Called after the lock is released, so `answer` may itself call requests(), which
            // already includes this one.
            const std::string reply = m_answer(head);
            (void)!::write(client, reply.data(), reply.size());
            ::close(client);
        }
    }

    /// Reads the rest of a body that the head announces, so that the
    /// client has sent everything before the answer; it joins the head.
    static void readBody(int client, std::string& request)
    {
        const auto end = request.find("\r\n\r\n");
        if (end == std::string::npos)
            return;
        std::string lower = request.substr(0, end);
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        const auto field = lower.find("\r\ncontent-length:");
        if (field == std::string::npos)
            return;
        // 17 is the length of the searched text, line break and colon included; stoul skips the
        // blank after it and stops at the line's end.
        const std::size_t length = std::stoul(lower.substr(field + 17));
        char buffer[4096];
        // The 4 counts the blank line's bytes: with `end` 100 and a length of 20, reading goes on
        // until 124 bytes are held.
        while (request.size() < end + 4 + length) {
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0)
                break;
            request.append(buffer, size_t(n));
        }
    }

    std::function<std::string(const std::string&)> m_answer;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

} // namespace testing_support
