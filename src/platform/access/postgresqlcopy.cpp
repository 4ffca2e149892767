#include "platform/access/postgresqlcopy.h"

#include <algorithm>
#include <cstdlib>

namespace Access::PostgreSQL
{

qint64 CopyIn(Session &S, const QByteArray &sql, const QByteArray &data)
{
    const Api &api = S.api;
    if (!api.sendQuery(S.conn, sql.constData()))
        S.raise(nullptr);
    // The first result says whether the server waits for data; a refused statement ends here.
    ResultHolder failure(api, nullptr);
    bool copying = false;
    while (PGresult *raw = api.getResult(S.conn)) {
        ResultHolder res(api, raw);
        const ExecStatusType status = api.resultStatus(raw);
        if (status == PGRES_COPY_IN) {
            copying = true;
            break;
        }
        if (status != PGRES_COMMAND_OK && !failure.get())
            failure = std::move(res);
    }
    if (failure.get())
        S.raise(failure.get());
    if (!copying) {
        if (api.status(S.conn) == CONNECTION_BAD)
            S.raise(nullptr);
        throw EDatabaseError(QStringLiteral("The statement did not start a COPY from the client"));
    }
    // Sent in pieces, as libpq counts a piece's length in an int.
    constexpr qsizetype Piece = qsizetype(1) << 24;
    bool sent = true;
    for (qsizetype at = 0; sent && at < data.size(); at += Piece)
        sent = api.putCopyData(S.conn, data.constData() + at,
                               int(std::min(Piece, data.size() - at))) == 1;
    // A failed send still ends the copy, so that the session can go on.
    const bool ended = api.putCopyEnd(S.conn, sent ? nullptr : "sending the data failed") == 1;
    qint64 rows = -1;
    while (PGresult *raw = api.getResult(S.conn)) {
        ResultHolder res(api, raw);
        if (api.resultStatus(raw) == PGRES_COMMAND_OK) {
            const char *text = api.cmdTuples(raw);
            rows = text && *text ? std::strtoll(text, nullptr, 10) : -1;
            S.noteStatus(api.cmdStatus(raw));
        } else if (!failure.get()) {
            failure = std::move(res);
        }
    }
    if (failure.get())
        S.raise(failure.get());
    if (!sent || !ended || api.status(S.conn) == CONNECTION_BAD)
        S.raise(nullptr);
    S.noteParameters();
    return rows;
}

} // namespace Access::PostgreSQL
