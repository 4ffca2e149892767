#pragma once

// A driver connection that loads rows in pieces through the server's bulk path (PostgreSQL's
// COPY ... FROM STDIN), for a load longer than one call: copyInBegin runs `sql`, which starts
// it; copyInSend sends data as it comes, as it stands; copyInEnd ends the load and returns the
// rows the server took, raising its error when it refused the data (which then loaded nothing);
// copyInEnd(false) gives it up. Nothing else may use the session in between: hold the
// connection's session lock from the begin to the end. Found on a driver connection by
// dynamic_cast.

#include <QByteArray>
#include <QString>

namespace Access
{

class CopyInStream
{
public:
    virtual ~CopyInStream() = default;
    // The server's binary form can be sent, its texts as UTF-8.
    virtual bool copiesBinary() const = 0;
    virtual void copyInBegin(const QString &sql) = 0;
    virtual void copyInSend(const QByteArray &data) = 0;
    virtual qint64 copyInEnd(bool keep = true) = 0;
};

} // namespace Access
