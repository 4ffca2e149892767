#pragma once

// A listener on 127.0.0.1 that passes each connection on to a PostgreSQL server and writes
// down the statement texts the client sends (simple queries and the statements it parses), in
// order: what a statement log of the server would show, without the rights to turn one on.
// Connect through it without TLS (sslmode=disable), or the texts cannot be read.

#include "support/tcprelay.h"

#include <QByteArray>
#include <QStringList>
#include <QtEndian>

#include <memory>
#include <mutex>

namespace TestSupport
{

class PgStatementLog
{
public:
    // The server listens on 127.0.0.1 at ServerPort.
    explicit PgStatementLog(int ServerPort) : m_relay(ServerPort, [this] { return NewWatcher(); })
    {
    }
    PgStatementLog(const PgStatementLog &) = delete;
    PgStatementLog &operator=(const PgStatementLog &) = delete;

    // 0 when the socket could not be made.
    int Port() const { return m_relay.Port(); }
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
    // One connection's bytes not yet read as whole messages.
    struct Stream {
        QByteArray pending;
        bool started = false;
    };

    TcpRelay::Watcher NewWatcher()
    {
        auto stream = std::make_shared<Stream>();
        return [this, stream](const char *Data, size_t Size) {
            stream->pending.append(Data, qsizetype(Size));
            Read(*stream);
        };
    }

    // Takes the whole messages at the start of the stream: the startup packets first (no type
    // byte), then type, length and body.
    void Read(Stream &In)
    {
        QByteArray &pending = In.pending;
        for (;;) {
            const int header = In.started ? 5 : 4;
            if (pending.size() < header)
                return;
            const quint32 length = qFromBigEndian<quint32>(pending.constData() + header - 4);
            const qsizetype whole = header - 4 + qsizetype(length);
            if (length < 4 || pending.size() < whole)
                return;
            if (!In.started) {
                // SSLRequest and GSSENCRequest are answered before the real startup packet.
                const quint32 code = qFromBigEndian<quint32>(pending.constData() + 4);
                In.started = code != 80877103u && code != 80877104u;
            } else if (pending[0] == 'Q' || pending[0] == 'P') {
                const char *body = pending.constData() + 5;
                if (pending[0] == 'P')
                    body += qstrlen(body) + 1; // the statement's name
                std::lock_guard<std::mutex> lock(m_lock);
                m_statements << QString::fromUtf8(body);
            }
            pending.remove(0, whole);
        }
    }

    mutable std::mutex m_lock; // the texts
    QStringList m_statements;
    // Last: its threads end before the texts go.
    TcpRelay m_relay;
};

} // namespace TestSupport
