#pragma once

// A listener on 127.0.0.1 that passes each connection on to a real server on 127.0.0.1. A test
// may have each connection reach the server later (a server slow to answer), and may watch what
// each client sends, piece by piece, before it is passed on. Once through, both ways go on
// unchanged, and the end of either side ends the other.

#include "support/loopback.h"

#include <poll.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace TestSupport
{

class TcpRelay
{
public:
    // Sees the bytes one connection's client sends, in order.
    using Watcher = std::function<void(const char *Data, size_t Size)>;

    // The server listens on 127.0.0.1 at ServerPort. NewWatcher, when given, makes the watcher
    // of each connection; it is called on the relay's threads.
    explicit TcpRelay(int ServerPort, std::function<Watcher()> NewWatcher = {})
        : m_serverPort(ServerPort), m_newWatcher(std::move(NewWatcher))
    {
        m_listen = ListenOnLoopback(m_port);
        if (m_listen >= 0)
            m_acceptor = std::thread([this] { AcceptAll(); });
    }
    ~TcpRelay()
    {
        m_stop = true;
        if (m_acceptor.joinable())
            m_acceptor.join();
        if (m_listen >= 0)
            ::close(m_listen);
        std::lock_guard<std::mutex> lock(m_relayLock);
        for (std::thread &relay : m_relays)
            relay.join();
    }
    TcpRelay(const TcpRelay &) = delete;
    TcpRelay &operator=(const TcpRelay &) = delete;

    // 0 when the socket could not be made.
    int Port() const { return m_port; }
    // Connections accepted from now on reach the server this much later.
    void SetDelay(std::chrono::milliseconds Delay) { m_delayMs = int(Delay.count()); }

private:
    void AcceptAll()
    {
        while (!m_stop) {
            pollfd ready{m_listen, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0)
                continue;
            const int delay = m_delayMs;
            std::lock_guard<std::mutex> lock(m_relayLock);
            m_relays.emplace_back([this, client, delay] { Relay(client, delay); });
        }
    }

    void Relay(int Client, int DelayMs)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelayMs);
        while (!m_stop && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const Watcher watch = m_newWatcher ? m_newWatcher() : Watcher();
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(m_serverPort);
        if (!m_stop && server >= 0 &&
            ::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
            pollfd ends[2] = {{Client, POLLIN, 0}, {server, POLLIN, 0}};
            char buffer[65536];
            bool open = true;
            while (open && !m_stop) {
                if (::poll(ends, 2, 20) <= 0)
                    continue;
                for (int i = 0; i < 2 && open; ++i) {
                    if (!ends[i].revents)
                        continue;
                    const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
                    // Watched before it is passed on: a caller that waited for the answer finds
                    // what it sent already seen.
                    if (got > 0 && i == 0 && watch)
                        watch(buffer, size_t(got));
                    open = got > 0 && WriteAll(ends[1 - i].fd, buffer, size_t(got));
                }
            }
        }
        if (server >= 0)
            ::close(server);
        ::close(Client);
    }

    static bool WriteAll(int Fd, const char *Data, size_t Size)
    {
        while (Size > 0) {
            const ssize_t put = ::send(Fd, Data, Size, MSG_NOSIGNAL);
            if (put <= 0)
                return false;
            Data += put;
            Size -= size_t(put);
        }
        return true;
    }

    int m_serverPort;
    std::function<Watcher()> m_newWatcher;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<int> m_delayMs{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_relayLock;
    std::vector<std::thread> m_relays;
    std::thread m_acceptor;
};

} // namespace TestSupport
