#pragma once

// A listener on 127.0.0.1 that passes each connection on to a PostgreSQL server and writes
// down the statement texts the client sends (simple queries and the statements it parses), in
// order: what a statement log of the server would show, without the rights to turn one on.
// Connect through it without TLS (sslmode=disable), or the texts cannot be read.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QStringList>
#include <QtEndian>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace TestSupport
{

class PgStatementLog
{
public:
    // The server listens on 127.0.0.1 at ServerPort.
    explicit PgStatementLog(int ServerPort) : m_serverPort(ServerPort)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        socklen_t length = sizeof address;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(m_listen, 16) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { AcceptAll(); });
    }
    ~PgStatementLog()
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
    PgStatementLog(const PgStatementLog &) = delete;
    PgStatementLog &operator=(const PgStatementLog &) = delete;

    // 0 when the socket could not be made.
    int Port() const { return m_port; }
    // The texts sent so far, oldest first. A text is written down before it is passed on: a
    // call that waited for the server's answer finds its texts here.
    QStringList Statements() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_statements;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_statements.clear();
    }

private:
    static sockaddr_in Loopback(int Port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(Port));
        return address;
    }

    void AcceptAll()
    {
        while (!m_stop) {
            pollfd ready{m_listen, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0)
                continue;
            std::lock_guard<std::mutex> lock(m_relayLock);
            m_relays.emplace_back([this, client] { Relay(client); });
        }
    }

    // Takes the whole messages at the start of Pending: the startup packets first (no type
    // byte), then type, length and body.
    void Read(QByteArray &Pending, bool &Started)
    {
        for (;;) {
            const int header = Started ? 5 : 4;
            if (Pending.size() < header)
                return;
            const quint32 length = qFromBigEndian<quint32>(Pending.constData() + header - 4);
            const qsizetype whole = header - 4 + qsizetype(length);
            if (length < 4 || Pending.size() < whole)
                return;
            if (!Started) {
                // SSLRequest and GSSENCRequest are answered before the real startup packet.
                const quint32 code = qFromBigEndian<quint32>(Pending.constData() + 4);
                Started = code != 80877103u && code != 80877104u;
            } else if (Pending[0] == 'Q' || Pending[0] == 'P') {
                const char *body = Pending.constData() + 5;
                if (Pending[0] == 'P')
                    body += qstrlen(body) + 1; // the statement's name
                std::lock_guard<std::mutex> lock(m_lock);
                m_statements << QString::fromUtf8(body);
            }
            Pending.remove(0, whole);
        }
    }

    void Relay(int Client)
    {
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(m_serverPort);
        if (server >= 0 &&
            ::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
            pollfd ends[2] = {{Client, POLLIN, 0}, {server, POLLIN, 0}};
            char buffer[65536];
            QByteArray pending;
            bool started = false;
            bool open = true;
            while (open && !m_stop) {
                if (::poll(ends, 2, 20) <= 0)
                    continue;
                for (int i = 0; i < 2 && open; ++i) {
                    if (!ends[i].revents)
                        continue;
                    const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
                    if (got > 0 && i == 0) {
                        pending.append(buffer, got);
                        Read(pending, started);
                    }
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
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock; // the texts
    QStringList m_statements;
    std::mutex m_relayLock;
    std::vector<std::thread> m_relays;
    std::thread m_acceptor;
};

} // namespace TestSupport
