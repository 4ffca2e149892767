#pragma once

// A connection to a new SQLite file of the folder: plain on SQLite 3.40 (the system library),
// or encrypted with Key on SQLCipher.

#include "core/mconnection.h"
#include "support/testsupport.h"

#include <memory>

inline std::unique_ptr<TMConnection> OpenNewSQLiteFile(TestSupport::TempFolder &Folder,
                                                       bool Encrypted, const QString &Key)
{
    auto conn = std::make_unique<TMConnection>();
    conn->SetProtocol(QStringLiteral("sqlite"));
    conn->SetDatabase(Folder.newSQLiteFile());
    if (Encrypted) {
        conn->SetEncrypted(true);
        conn->SetPassword(Key);
    } else {
        conn->SetLibraryLocation(QStringLiteral("libsqlite3.so.0"));
    }
    conn->Connect();
    return conn;
}
