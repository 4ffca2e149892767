#pragma once

// COPY ... FROM STDIN on a libpq session: the bulk path of imports.

#include "platform/access/postgresqlsession.h"

namespace Access::PostgreSQL
{

// Runs the COPY statement `sql` and sends `data` (in the session's client encoding) as its
// input. Returns the rows the server took; raises the server's error when it refused the data,
// and leaves the session ready for the next statement either way. Hold the session's lock.
qint64 CopyIn(Session &S, const QByteArray &sql, const QByteArray &data);

} // namespace Access::PostgreSQL
