#pragma once

#include "core/sharedtypes.h"

#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

class TMXMLConfig;
class TMConnection;

// An attached SQLite database as a connection takes it.
struct TAttachedDatabase {
    QString Database;
    QString Alias;
    bool Encrypted = false;
    QString Password; // empty unless encrypted
    // Where it stood in the profile's saved list when it was read for editing; -1 for one
    // added since. An encrypted one without a key typed keeps the saved key of that place.
    int SavedIndex = -1;
    bool operator==(const TAttachedDatabase &) const = default;
};

// What the connect step sets on a connection from a profile.
struct TConnectionProfile {
    QString Protocol;
    QString HostName;
    int Port = 0;
    QString User;
    QString ClientCodepage;            // empty: the protocol's code page stays
    QMap<QString, QString> Properties; // driver options
    QString Password;                  // empty when the profile keeps none
    QString Database;                  // also the catalog
    bool AutoCommit = true;
    QList<TAttachedDatabase> AttachedDatabases;
    QString LibraryLocation; // empty: the driver's default client library
};

// Connection profiles in connections.xml of the settings folder (no file name given) or in
// a connection export file. Profile i is the element "Connection<i>"; "Count" holds how
// many there are. In connections.xml the passwords are sealed (PasswordProtection); an
// export file holds them in clear so it can be imported elsewhere, and is written 0600.
class TConnectionConfig
{
public:
    // Raises EXMLConfigError when the file cannot be parsed.
    explicit TConnectionConfig(const QString &FileName = QString());
    // Writes the file when anything changed since the last flush; a failure is shown. After
    // a password that could not be sealed nothing is written.
    virtual ~TConnectionConfig();
    TConnectionConfig(const TConnectionConfig &) = delete;
    TConnectionConfig &operator=(const TConnectionConfig &) = delete;

    bool ProtectsPasswords() const { return m_protect; }

    int GetCount() const;
    void SetCount(int Value);
    // First profile whose name equals Name exactly, -1 when none.
    int IndexOfName(const QString &Name) const;

    QString GetName(int Index) const;
    void SetName(int Index, const QString &Value);
    QString GetProtocol(int Index) const;
    void SetProtocol(int Index, const QString &Value);
    QString GetHostName(int Index) const;
    void SetHostName(int Index, const QString &Value);
    int GetPort(int Index) const;
    void SetPort(int Index, int Value);
    QString GetDatabase(int Index) const;
    void SetDatabase(int Index, const QString &Value);
    QString GetUser(int Index) const;
    void SetUser(int Index, const QString &Value);
    // Raises EPasswordProtectionError when a sealed password cannot be opened.
    QString GetPassword(int Index) const;
    // Raises EPasswordProtectionError when the key store refuses (a locked keyring). A saved
    // password that cannot be opened in this session is kept when Value is empty: only a
    // password the user typed replaces it.
    void SetPassword(int Index, const QString &Value);
    // Drops the saved password, also one that cannot be opened (Save Password unticked).
    void ClearPassword(int Index);
    bool GetSavePassword(int Index) const;
    void SetSavePassword(int Index, bool Value);
    // Why the password that profile Index saves cannot be opened in this session; empty when
    // it can, or none is saved.
    QString UnreadablePassword(int Index) const;
    QString GetCharset(int Index) const;
    void SetCharset(int Index, const QString &Value);
    QString GetComment(int Index) const;
    void SetComment(int Index, const QString &Value);
    QString GetRoleName(int Index) const;
    void SetRoleName(int Index, const QString &Value);
    QString GetConnectAs(int Index) const;
    void SetConnectAs(int Index, const QString &Value); // empty stores "Normal"
    QString GetConnectMethod(int Index) const;
    void SetConnectMethod(int Index, const QString &Value); // empty stores "Service Name"
    int GetConnectMethodIndex(int Index) const;
    void SetConnectMethodIndex(int Index, int Value);
    bool GetAutoCommit(int Index) const;
    void SetAutoCommit(int Index, bool Value);
    bool GetEncrypted(int Index) const;
    void SetEncrypted(int Index, bool Value);
    int GetNTAuth(int Index) const;
    void SetNTAuth(int Index, int Value);
    QString GetDialect(int Index) const;
    void SetDialect(int Index, const QString &Value);
    bool GetOIDAsBLOB(int Index) const;
    void SetOIDAsBLOB(int Index, bool Value);

    int GetAttachedDatabaseCount(int Index) const;
    void SetAttachedDatabaseCount(int Index, int Value);
    QString GetAttachedDatabase(int Index, int N) const;
    void SetAttachedDatabase(int Index, int N, const QString &Value);
    QString GetAttachedAlias(int Index, int N) const;
    void SetAttachedAlias(int Index, int N, const QString &Value);
    bool GetAttachedEncrypted(int Index, int N) const;
    void SetAttachedEncrypted(int Index, int N, bool Value);
    QString GetAttachedPassword(int Index, int N) const;
    // As SetPassword: an empty Value keeps a saved key that cannot be opened.
    void SetAttachedPassword(int Index, int N, const QString &Value);
    // Writes the attached databases as listed. An encrypted one without a key typed keeps the
    // saved key of its SavedIndex that cannot be opened in this session, whatever its file,
    // alias or place now; every other key is written as given.
    void SetAttachedDatabases(int Index, const QList<TAttachedDatabase> &Databases);

    bool GetUseSSL(int Index) const;
    void SetUseSSL(int Index, bool Value);
    bool GetSSLUseAuthen(int Index) const;
    void SetSSLUseAuthen(int Index, bool Value);
    QString GetSSLMode(int Index) const;
    void SetSSLMode(int Index, const QString &Value);
    QString GetSSLCACert(int Index) const;
    void SetSSLCACert(int Index, const QString &Value);
    QString GetSSLClientCert(int Index) const;
    void SetSSLClientCert(int Index, const QString &Value);
    QString GetSSLClientKey(int Index) const;
    void SetSSLClientKey(int Index, const QString &Value);
    QString GetSSLRevocationList(int Index) const;
    void SetSSLRevocationList(int Index, const QString &Value);
    QString GetSSLSpecCipher(int Index) const;
    void SetSSLSpecCipher(int Index, const QString &Value);

    bool GetUseSSH(int Index) const;
    void SetUseSSH(int Index, bool Value);
    QString GetSSHHostName(int Index) const;
    void SetSSHHostName(int Index, const QString &Value);
    int GetSSHPort(int Index) const;
    void SetSSHPort(int Index, int Value);
    QString GetSSHUser(int Index) const;
    void SetSSHUser(int Index, const QString &Value);
    QString GetSSHPassword(int Index) const;
    // As SetPassword: an empty Value keeps a saved password that cannot be opened.
    void SetSSHPassword(int Index, const QString &Value);
    bool GetSSHSavePassword(int Index) const;
    void SetSSHSavePassword(int Index, bool Value);
    QString GetSSHPrivateKey(int Index) const;
    void SetSSHPrivateKey(int Index, const QString &Value);
    QString GetSSHAuthen(int Index) const;
    void SetSSHAuthen(int Index, const QString &Value);

    // The client library the profile was saved with (Advance/DriverPath); connections take
    // theirs from the application settings, so it is kept for reference only.
    QString GetDriverPath(int Index) const;
    void SetDriverPath(int Index, const QString &Value);

    // Removes every key of profile Index (its slot stays counted).
    void ClearConnection(int Index);
    // Makes profile Dest an exact copy of profile Source, every key included.
    void CopyConnection(int Source, int Dest);
    // Removes profile Index; later profiles move down one place with exactly their own
    // keys. Flushes; raises when the write fails.
    void DeleteConnection(int Index);
    // Empties the whole document (before a connection export writes its file).
    void Clear();
    // Writes the file when anything changed; raises when the write fails or a password could
    // not be sealed.
    void Flush();
    // Leaves the file as it is: the changes since the last flush are never written.
    void Discard();

    // Everything profile Index sets on a connection of server kind Kind (the kind follows
    // from the protocol, which the caller sets on the connection first); nothing for a
    // negative index. Raises EPasswordProtectionError when a saved password cannot be opened,
    // or, given PasswordError, leaves that password empty and puts the first error there.
    std::optional<TConnectionProfile> GetConnectionProfile(int Index, TDatabaseKind Kind,
                                                           QString *PasswordError = nullptr) const;

private:
    QString Key(int Index, const QString &SectionKey) const;
    QString AttachedKey(int Index, const QString &Format, int N) const;
    QString ReadPassword(const QString &Key) const;
    // Replace: also over a saved password that cannot be opened in this session.
    void WritePassword(const QString &Key, const QString &Value, bool Replace = false);
    // False when the saved password at Key cannot be opened in this session.
    bool Opens(const QString &Key) const;

    std::unique_ptr<TMXMLConfig> m_store;
    bool m_protect = false;
    QString m_keyFile;
    bool m_sealFailed = false;
    bool m_discarded = false;
};

// Applies profile Index of Config to Connection: sets the protocol, then everything of
// Config->GetConnectionProfile(Index, Connection's kind). A saved password that cannot be
// opened is left empty; the first such reason is returned, empty when every password opened. Does
// nothing for a null connection or a negative index. Defined beside TMConnection.
QString ApplyConnectionProfile(TMConnection *Connection, const TConnectionConfig *Config,
                               int Index);
