/*
 * Keeps connection profiles as numbered groups of keys in an XML settings store, and builds from
 * one group the complete profile needed to open a connection. Plain settings go straight to the
 * store, while passwords pass through ReadPassword and WritePassword, which open and seal them.
 * Changes wait in the store until Flush or the destructor writes them. A password that cannot be
 * sealed sets m_sealFailed, which no method here clears, so that object writes nothing from then
 * on.
 */
#include "core/connectionconfig.h"

#include "core/appconfig.h"
#include "core/configfolder.h"
#include "platform/passwordprotection.h"
#include "platform/secretservice.h"
#include "platform/xmlconfig.h"

#include <functional>

namespace
{

// Connection properties are texts, so flags are passed on as these two words.
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Slots count from 0: three profiles occupy Connection0 to Connection2.
QString connectionElement(int index)
{
    return QStringLiteral("Connection%1").arg(index);
}

} // namespace

// An empty FileName selects the program's own profile file, where passwords are sealed. With a
// given name m_protect is false and m_keyFile stays empty, so WritePassword stores passwords as
// they are passed.
TConnectionConfig::TConnectionConfig(const QString &FileName)
    : m_store(std::make_unique<TMXMLConfig>()), m_protect(FileName.isEmpty())
{
    if (m_protect) {
        // Without the settings folder the profiles live in memory only, passwords unsealed.
        m_keyFile = ConfigFileName(QStringLiteral("secret.key"));
        m_store->SetFileName(ConfigFileName(QStringLiteral("connections.xml")));
    } else {
        m_store->SetFileName(FileName);
    }
}

// Writes what is still pending. An error while writing is shown instead of thrown, because an
// exception must not leave a destructor.
TConnectionConfig::~TConnectionConfig()
{
    // A password that could not be sealed leaves the whole change unwritten, rather than a
    // profile with its other settings changed and the old password.
    if (m_sealFailed || m_discarded)
        m_store->SetFileName(QString()); // drops the changes: the store writes nothing
    else
        FlushShowingError(*m_store);
}

// Only sets a mark that the destructor reads; changes flushed earlier stay written.
void TConnectionConfig::Discard()
{
    m_discarded = true;
}

// For example index 2 and "SSH/Port" give "Connection2/SSH/Port".
QString TConnectionConfig::Key(int Index, const QString &SectionKey) const
{
    return connectionElement(Index) + u'/' + SectionKey;
}

// Format has to contain %1 for the place of the attached database: index 0, "AliasName%1" and
// place 1 give "Connection0/AttachedDatabases/AliasName1".
QString TConnectionConfig::AttachedKey(int Index, const QString &Format, int N) const
{
    return Key(Index, QStringLiteral("AttachedDatabases/") + Format.arg(N));
}

// Sealed values are opened in either kind of file, so a password never reads as its
// sealed text.
QString TConnectionConfig::ReadPassword(const QString &Key) const
{
    const QString value = m_store->GetText(Key, QString());
    // m_keyFile is empty for a given file and also when there is no settings folder; then no
    // shared key store is used. Opens, UnreadablePassword and GetConnectionProfile are prepared
    // for the EPasswordProtectionError that opening a value can raise.
    if (m_keyFile.isEmpty())
        return PasswordProtection::Unprotect(value, m_keyFile);
    return TPasswordKeyStore::Shared(m_keyFile).Unprotect(value);
}

// Stores a password, sealed if this object protects its file. Replace says what an empty Value
// means when the stored password cannot be opened: false keeps the stored one, true overwrites it.
void TConnectionConfig::WritePassword(const QString &Key, const QString &Value, bool Replace)
{
    if (!m_protect || m_keyFile.isEmpty()) {
        m_store->SetText(Key, Value);
        return;
    }
    TPasswordKeyStore &keys = TPasswordKeyStore::Shared(m_keyFile);
    // Sealing uses a fresh nonce, so an unchanged password would always look changed.
    const QString current = m_store->GetText(Key, QString());
    if (PasswordProtection::IsProtected(current)) {
        // What cannot be opened in this session (the key out of reach, locked or another one)
        // is kept as stored: an empty field is no password the user typed. The empty password
        // needs no key, so a cleared one is written even then.
        try {
            if (keys.Unprotect(current) == Value)
                return;
        } catch (const ESecretServiceError &) {
            if (Value.isEmpty() && !Replace)
                return;
            // An empty value with Replace set passes both checks and goes on to be sealed below.
            if (!Value.isEmpty()) {
                m_sealFailed = true; // locked or refused: nothing is rewritten
                throw;
            }
        } catch (const EPasswordProtectionError &) {
            // A typed password goes on from here and is sealed over the text that could not be
            // opened, whereas the handler above refuses it and throws.
            if (Value.isEmpty() && !Replace)
                return;
        }
    }
    try {
        m_store->SetText(Key, keys.Protect(Value));
    } catch (const EPasswordProtectionError &) {
        // The mark is set before the exception travels on, so Flush and the destructor hold the
        // changes back even if a caller catches it and carries on.
        m_sealFailed = true;
        throw;
    }
}

// Tries a full read and drops the text. An exception that is not an EPasswordProtectionError goes
// on to the caller.
bool TConnectionConfig::Opens(const QString &Key) const
{
    try {
        ReadPassword(Key);
        return true;
    } catch (const EPasswordProtectionError &) {
        return false;
    }
}

// The item pattern has to match the names that connectionElement builds; change both together.
int TConnectionConfig::GetCount() const
{
    return m_store->GetItemCount(QStringLiteral("Count"), QStringLiteral("Connection%1"));
}

// Changes the number only and neither creates nor deletes a slot.
void TConnectionConfig::SetCount(int Value)
{
    m_store->SetInt(QStringLiteral("Count"), Value);
}

// Compares names exactly, including case. If two profiles share a name the lower index is
// returned, and -1 means there is none.
int TConnectionConfig::IndexOfName(const QString &Name) const
{
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        if (GetName(i) == Name)
            return i;
    }
    return -1;
}

// Does not look at the Saved flag, and throws when the stored text cannot be opened.
QString TConnectionConfig::GetPassword(int Index) const
{
    return ReadPassword(Key(Index, QStringLiteral("General/Password")));
}

void TConnectionConfig::SetPassword(int Index, const QString &Value)
{
    WritePassword(Key(Index, QStringLiteral("General/Password")), Value);
}

// Passes Replace as true, so the password is emptied even when the sealed one cannot be opened in
// this session; WritePassword would otherwise keep it.
void TConnectionConfig::ClearPassword(int Index)
{
    WritePassword(Key(Index, QStringLiteral("General/Password")), QString(), true);
}

QString TConnectionConfig::GetSSHPassword(int Index) const
{
    return ReadPassword(Key(Index, QStringLiteral("SSH/Password")));
}

void TConnectionConfig::SetSSHPassword(int Index, const QString &Value)
{
    WritePassword(Key(Index, QStringLiteral("SSH/Password")), Value);
}

QString TConnectionConfig::GetConnectAs(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("General/connectas")), QString());
}

// An empty choice is stored as "Normal", and GetConnectionProfile turns that word back into an
// empty property.
void TConnectionConfig::SetConnectAs(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("General/connectas")),
                     Value.isEmpty() ? QStringLiteral("Normal") : Value);
}

// A missing value reads as "Service Name", the same text SetConnectMethod stores for an empty one.
QString TConnectionConfig::GetConnectMethod(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("General/connectmethod")),
                            QStringLiteral("Service Name"));
}

void TConnectionConfig::SetConnectMethod(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("General/connectmethod")),
                     Value.isEmpty() ? QStringLiteral("Service Name") : Value);
}

// The second argument still contains %1, as in "Connection3/AttachedDatabases/Database%1", because
// only the profile number has been filled in; the store receives it as a pattern.
int TConnectionConfig::GetAttachedDatabaseCount(int Index) const
{
    return m_store->GetItemCount(Key(Index, QStringLiteral("AttachedDatabases/Count")),
                                 Key(Index, QStringLiteral("AttachedDatabases/Database%1")));
}

void TConnectionConfig::SetAttachedDatabaseCount(int Index, int Value)
{
    m_store->SetInt(Key(Index, QStringLiteral("AttachedDatabases/Count")), Value);
}

QString TConnectionConfig::GetAttachedDatabase(int Index, int N) const
{
    return m_store->GetText(AttachedKey(Index, QStringLiteral("Database%1"), N), QString());
}

void TConnectionConfig::SetAttachedDatabase(int Index, int N, const QString &Value)
{
    m_store->SetText(AttachedKey(Index, QStringLiteral("Database%1"), N), Value);
}

QString TConnectionConfig::GetAttachedAlias(int Index, int N) const
{
    return m_store->GetText(AttachedKey(Index, QStringLiteral("AliasName%1"), N), QString());
}

void TConnectionConfig::SetAttachedAlias(int Index, int N, const QString &Value)
{
    m_store->SetText(AttachedKey(Index, QStringLiteral("AliasName%1"), N), Value);
}

bool TConnectionConfig::GetAttachedEncrypted(int Index, int N) const
{
    return m_store->GetBool(AttachedKey(Index, QStringLiteral("Encrypted%1"), N), false);
}

void TConnectionConfig::SetAttachedEncrypted(int Index, int N, bool Value)
{
    m_store->SetBool(AttachedKey(Index, QStringLiteral("Encrypted%1"), N), Value);
}

QString TConnectionConfig::GetAttachedPassword(int Index, int N) const
{
    return ReadPassword(AttachedKey(Index, QStringLiteral("Password%1"), N));
}

void TConnectionConfig::SetAttachedPassword(int Index, int N, const QString &Value)
{
    WritePassword(AttachedKey(Index, QStringLiteral("Password%1"), N), Value);
}

// Works in two passes: the first collects the sealed texts that cannot be opened, the second
// rewrites all entries. The order matters because the second pass overwrites the keys the first
// one reads. If A and B were saved at places 0 and 1, B cannot be opened and A is removed, then B
// arrives at place 0 with SavedIndex 1 and its sealed text moves to Password0.
void TConnectionConfig::SetAttachedDatabases(int Index, const QList<TAttachedDatabase> &Databases)
{
    // A key that cannot be opened in this session goes with the database it was saved for,
    // followed by its saved place: its file, alias and place may all have changed since.
    QList<QString> unreadable;
    const int count = GetAttachedDatabaseCount(Index);
    for (int n = 0; n < count; ++n) {
        const QString key = AttachedKey(Index, QStringLiteral("Password%1"), n);
        // An entry is added for a readable password too, as an empty text, so that the position in
        // the list equals the saved place.
        unreadable.append(GetAttachedEncrypted(Index, n) && !Opens(key)
                              ? m_store->GetText(key, QString())
                              : QString());
    }
    SetAttachedDatabaseCount(Index, int(Databases.size()));
    for (int n = 0; n < Databases.size(); ++n) {
        const TAttachedDatabase &a = Databases[n];
        SetAttachedDatabase(Index, n, a.Database);
        SetAttachedAlias(Index, n, a.Alias);
        SetAttachedEncrypted(Index, n, a.Encrypted);
        const QString key = AttachedKey(Index, QStringLiteral("Password%1"), n);
        // A SavedIndex outside the list gives an empty text, so such a database keeps nothing. A
        // newly typed password takes precedence over the kept one.
        const QString kept =
            a.Encrypted && a.Password.isEmpty() ? unreadable.value(a.SavedIndex) : QString();
        // The kept text is already sealed and goes to the store directly; WritePassword would seal
        // it a second time. In the other case Replace is true, so a password left at this place by
        // another database is overwritten even if it cannot be opened.
        if (!kept.isEmpty())
            m_store->SetText(key, kept);
        else
            WritePassword(key, a.Encrypted ? a.Password : QString(), true);
    }
}

QString TConnectionConfig::GetName(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("General/Name")), QString());
}

void TConnectionConfig::SetName(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("General/Name")), Value);
}

// A profile without a stored protocol reads as "odbc".
QString TConnectionConfig::GetProtocol(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("General/Protocol")), QStringLiteral("odbc"));
}

void TConnectionConfig::SetProtocol(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("General/Protocol")), Value);
}

QString TConnectionConfig::GetHostName(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("General/HostName")), QString());
}

void TConnectionConfig::SetHostName(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("General/HostName")), Value);
}

QString TConnectionConfig::GetDatabase(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("General/Database")), QString());
}

void TConnectionConfig::SetDatabase(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("General/Database")), Value);
}

QString TConnectionConfig::GetUser(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("General/User")), QString());
}

void TConnectionConfig::SetUser(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("General/User")), Value);
}

// GetConnectionProfile hands this on as ClientCodepage.
QString TConnectionConfig::GetCharset(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("General/Charset")), QString());
}

void TConnectionConfig::SetCharset(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("General/Charset")), Value);
}

QString TConnectionConfig::GetComment(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("General/Comment")), QString());
}

void TConnectionConfig::SetComment(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("General/Comment")), Value);
}

// Reaches the connection properties for Firebird only.
QString TConnectionConfig::GetRoleName(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("General/RoleName")), QString());
}

void TConnectionConfig::SetRoleName(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("General/RoleName")), Value);
}

// Kept as text and passed on as such for Firebird; a missing value reads as "3".
QString TConnectionConfig::GetDialect(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("General/Dialect")), QStringLiteral("3"));
}

void TConnectionConfig::SetDialect(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("General/Dialect")), Value);
}

QString TConnectionConfig::GetSSLMode(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("SSL/Mode")), QString());
}

void TConnectionConfig::SetSSLMode(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("SSL/Mode")), Value);
}

// Becomes MYSQL_SSL_CA for MySQL and sslrootcert for PostgreSQL.
QString TConnectionConfig::GetSSLCACert(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("SSL/CACert")), QString());
}

void TConnectionConfig::SetSSLCACert(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("SSL/CACert")), Value);
}

// The client certificate and its key reach the connection only when both SSL and SSL
// authentication are switched on.
QString TConnectionConfig::GetSSLClientCert(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("SSL/ClientCert")), QString());
}

void TConnectionConfig::SetSSLClientCert(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("SSL/ClientCert")), Value);
}

QString TConnectionConfig::GetSSLClientKey(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("SSL/ClientKey")), QString());
}

void TConnectionConfig::SetSSLClientKey(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("SSL/ClientKey")), Value);
}

// Used in the PostgreSQL properties only, just as the cipher setting is used for MySQL only.
QString TConnectionConfig::GetSSLRevocationList(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("SSL/RevocationList")), QString());
}

void TConnectionConfig::SetSSLRevocationList(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("SSL/RevocationList")), Value);
}

QString TConnectionConfig::GetSSLSpecCipher(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("SSL/SpecCipher")), QString());
}

void TConnectionConfig::SetSSLSpecCipher(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("SSL/SpecCipher")), Value);
}

// GetConnectionProfile includes none of the SSH settings, so code that needs them reads them
// through these getters.
QString TConnectionConfig::GetSSHHostName(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("SSH/HostName")), QString());
}

void TConnectionConfig::SetSSHHostName(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("SSH/HostName")), Value);
}

QString TConnectionConfig::GetSSHUser(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("SSH/User")), QString());
}

void TConnectionConfig::SetSSHUser(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("SSH/User")), Value);
}

QString TConnectionConfig::GetSSHPrivateKey(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("SSH/PrivateKey")), QString());
}

void TConnectionConfig::SetSSHPrivateKey(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("SSH/PrivateKey")), Value);
}

QString TConnectionConfig::GetSSHAuthen(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("SSH/Authen")), QString());
}

void TConnectionConfig::SetSSHAuthen(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("SSH/Authen")), Value);
}

// 0 means that no port is stored.
int TConnectionConfig::GetPort(int Index) const
{
    return m_store->GetInt(Key(Index, QStringLiteral("General/Port")), 0);
}

void TConnectionConfig::SetPort(int Index, int Value)
{
    m_store->SetInt(Key(Index, QStringLiteral("General/Port")), Value);
}

// Reads as 1 when nothing is stored; GetConnectionProfile passes the number on as text for SQL
// Server.
int TConnectionConfig::GetNTAuth(int Index) const
{
    return m_store->GetInt(Key(Index, QStringLiteral("General/NTAuth")), 1);
}

void TConnectionConfig::SetNTAuth(int Index, int Value)
{
    m_store->SetInt(Key(Index, QStringLiteral("General/NTAuth")), Value);
}

// Reads the same key as GetConnectMethod. That key holds a text for Oracle and a number for
// Firebird, so writing one form replaces the other. -1 means that no number is stored.
int TConnectionConfig::GetConnectMethodIndex(int Index) const
{
    return m_store->GetInt(Key(Index, QStringLiteral("General/connectmethod")), -1);
}

void TConnectionConfig::SetConnectMethodIndex(int Index, int Value)
{
    m_store->SetInt(Key(Index, QStringLiteral("General/connectmethod")), Value);
}

int TConnectionConfig::GetSSHPort(int Index) const
{
    return m_store->GetInt(Key(Index, QStringLiteral("SSH/Port")), 0);
}

void TConnectionConfig::SetSSHPort(int Index, int Value)
{
    m_store->SetInt(Key(Index, QStringLiteral("SSH/Port")), Value);
}

// The flag has a key of its own below the password's key. While it is false or missing,
// GetConnectionProfile leaves the password empty and does not try to open the stored one.
bool TConnectionConfig::GetSavePassword(int Index) const
{
    return m_store->GetBool(Key(Index, QStringLiteral("General/Password/Saved")), false);
}

void TConnectionConfig::SetSavePassword(int Index, bool Value)
{
    m_store->SetBool(Key(Index, QStringLiteral("General/Password/Saved")), Value);
}

// Returns the reason why a saved password cannot be opened. An empty text means there is nothing
// to report: the index is negative, no password is marked as saved, or it opened. The password
// itself is dropped.
QString TConnectionConfig::UnreadablePassword(int Index) const
{
    if (Index < 0 || !GetSavePassword(Index))
        return QString();
    try {
        GetPassword(Index);
        return QString();
    } catch (const EPasswordProtectionError &e) {
        return e.message();
    }
}

// A missing value reads as true, unlike the other flags here, which read as false.
bool TConnectionConfig::GetAutoCommit(int Index) const
{
    return m_store->GetBool(Key(Index, QStringLiteral("General/AutoCommit")), true);
}

void TConnectionConfig::SetAutoCommit(int Index, bool Value)
{
    m_store->SetBool(Key(Index, QStringLiteral("General/AutoCommit")), Value);
}

bool TConnectionConfig::GetEncrypted(int Index) const
{
    return m_store->GetBool(Key(Index, QStringLiteral("General/Encrypted")), false);
}

void TConnectionConfig::SetEncrypted(int Index, bool Value)
{
    m_store->SetBool(Key(Index, QStringLiteral("General/Encrypted")), Value);
}

bool TConnectionConfig::GetOIDAsBLOB(int Index) const
{
    return m_store->GetBool(Key(Index, QStringLiteral("Advance/OIDAsBLOB")), false);
}

void TConnectionConfig::SetOIDAsBLOB(int Index, bool Value)
{
    m_store->SetBool(Key(Index, QStringLiteral("Advance/OIDAsBLOB")), Value);
}

// Also supplies the "encrypted" property for Sybase, not just the SSL options of MySQL and
// PostgreSQL.
bool TConnectionConfig::GetUseSSL(int Index) const
{
    return m_store->GetBool(Key(Index, QStringLiteral("SSL/UseSSL")), false);
}

void TConnectionConfig::SetUseSSL(int Index, bool Value)
{
    m_store->SetBool(Key(Index, QStringLiteral("SSL/UseSSL")), Value);
}

bool TConnectionConfig::GetSSLUseAuthen(int Index) const
{
    return m_store->GetBool(Key(Index, QStringLiteral("SSL/UseAuthen")), false);
}

void TConnectionConfig::SetSSLUseAuthen(int Index, bool Value)
{
    m_store->SetBool(Key(Index, QStringLiteral("SSL/UseAuthen")), Value);
}

bool TConnectionConfig::GetUseSSH(int Index) const
{
    return m_store->GetBool(Key(Index, QStringLiteral("SSH/UseSSH")), false);
}

void TConnectionConfig::SetUseSSH(int Index, bool Value)
{
    m_store->SetBool(Key(Index, QStringLiteral("SSH/UseSSH")), Value);
}

// GetSSHPassword reads the stored password whatever this flag says.
bool TConnectionConfig::GetSSHSavePassword(int Index) const
{
    return m_store->GetBool(Key(Index, QStringLiteral("SSH/Password/Saved")), false);
}

void TConnectionConfig::SetSSHSavePassword(int Index, bool Value)
{
    m_store->SetBool(Key(Index, QStringLiteral("SSH/Password/Saved")), Value);
}

// Closes the gap by moving the later profiles down one slot and writes the result at once. With
// four profiles, deleting index 1 copies 2 to 1 and 3 to 2, removes Connection3 and sets the count
// to 3. Going upwards matters, since each slot is read before it is overwritten. Indexes above the
// deleted one that a caller still holds are off by one afterwards.
void TConnectionConfig::DeleteConnection(int Index)
{
    const int count = GetCount();
    if (Index < 0 || Index >= count)
        return;
    // Each later profile replaces the slot below as a whole, so nothing of the profile that
    // was there (its SSL, SSH or attached-database keys) survives.
    for (int j = Index + 1; j < count; ++j)
        m_store->CopyPath(connectionElement(j), connectionElement(j - 1));
    // The last slot is now a duplicate, or the deleted profile itself if that was the last one,
    // when the loop above does not run.
    m_store->DeletePath(connectionElement(count - 1));
    SetCount(count - 1);
    // Throws if an earlier password could not be sealed; the deletion is then not written either.
    Flush();
}

QString TConnectionConfig::GetDriverPath(int Index) const
{
    return m_store->GetText(Key(Index, QStringLiteral("Advance/DriverPath")), QString());
}

void TConnectionConfig::SetDriverPath(int Index, const QString &Value)
{
    m_store->SetText(Key(Index, QStringLiteral("Advance/DriverPath")), Value);
}

// Empties one slot but leaves the count and the other slots alone, so no index moves, unlike in
// DeleteConnection.
void TConnectionConfig::ClearConnection(int Index)
{
    m_store->DeletePath(connectionElement(Index));
}

// Copies the stored keys as a whole, so sealed passwords travel as they are and need not be
// opened. The count is left to the caller.
void TConnectionConfig::CopyConnection(int Source, int Dest)
{
    if (Source != Dest)
        m_store->CopyPath(connectionElement(Source), connectionElement(Dest));
}

void TConnectionConfig::Clear()
{
    m_store->Clear();
}

// Refuses to write after a failed sealing and throws instead, so the caller learns that nothing of
// the change was saved.
void TConnectionConfig::Flush()
{
    if (m_sealFailed)
        throw EPasswordProtectionError(
            QStringLiteral("The connection profiles were not saved: a password could not be "
                           "sealed."));
    m_store->Flush();
}

// Collects the stored settings of one profile and turns them into the property names that belong
// to Kind. A negative index gives no profile; an index past the last one is not checked here and
// yields the getters' fallback values. Without PasswordError a password that cannot be opened ends
// the call with an exception; with it, the profile is returned with that password empty and the
// reason in the text.
std::optional<TConnectionProfile>
TConnectionConfig::GetConnectionProfile(int Index, TDatabaseKind Kind, QString *PasswordError) const
{
    if (Index < 0)
        return std::nullopt;
    const auto password = [PasswordError](const std::function<QString()> &read) {
        if (!PasswordError)
            return read();
        try {
            return read();
        } catch (const EPasswordProtectionError &e) {
            // Keeps the first reason if several passwords fail, for example the main one and that
            // of an attached database. The caller should pass an empty text, since one already
            // filled is not replaced.
            if (PasswordError->isEmpty())
                *PasswordError = e.message();
            return QString();
        }
    };
    TConnectionProfile p;
    p.Protocol = GetProtocol(Index);
    p.HostName = GetHostName(Index);
    p.Port = GetPort(Index);
    p.User = GetUser(Index);
    p.ClientCodepage = GetCharset(Index);
    // A reference into the profile, so the SSL options added near the end land in the same
    // properties.
    auto &options = p.Properties;
    switch (Kind) {
    case DatabaseKind::MySQL:
        // Both options are fixed for MySQL and do not come from the stored profile.
        options[QStringLiteral("compress")] = boolText(true);
        options[QStringLiteral("CLIENT_MULTI_STATEMENTS")] = boolText(true);
        break;
    case DatabaseKind::PostgreSQL:
        options[QStringLiteral("oidasblob")] = boolText(GetOIDAsBLOB(Index));
        break;
    case DatabaseKind::Oracle: {
        const QString connectAs = GetConnectAs(Index);
        // "Normal" in any case becomes an empty property; another value, such as "SYSDBA", passes
        // unchanged.
        options[QStringLiteral("ORACLE_CONNECT_AS")] =
            connectAs.compare(QLatin1String("NORMAL"), Qt::CaseInsensitive) == 0 ? QString()
                                                                                 : connectAs;
        options[QStringLiteral("ORACLE_CONNECT_METHOD")] = GetConnectMethod(Index);
        break;
    }
    case DatabaseKind::Sybase:
        options[QStringLiteral("encrypted")] = boolText(GetUseSSL(Index));
        break;
    case DatabaseKind::Firebird:
        // Without a stored number this passes on "-1".
        options[QStringLiteral("connectmethod")] = QString::number(GetConnectMethodIndex(Index));
        options[QStringLiteral("rolename")] = GetRoleName(Index);
        options[QStringLiteral("dialect")] = GetDialect(Index);
        break;
    case DatabaseKind::SQLServer:
        options[QStringLiteral("NTAuth")] = QString::number(GetNTAuth(Index));
        break;
    case DatabaseKind::SQLite:
        options[QStringLiteral("encrypted")] = boolText(GetEncrypted(Index));
        break;
    default:
        break;
    }
    // The stored password is opened only when it is marked as saved, so other profiles need no key
    // for it.
    if (GetSavePassword(Index))
        p.Password = password([&] { return GetPassword(Index); });
    p.Database = GetDatabase(Index);
    p.AutoCommit = GetAutoCommit(Index);
    if (Kind == DatabaseKind::SQLite) {
        const int attached = GetAttachedDatabaseCount(Index);
        for (int n = 0; n < attached; ++n) {
            TAttachedDatabase a;
            a.Database = GetAttachedDatabase(Index, n);
            a.Alias = GetAttachedAlias(Index, n);
            a.Encrypted = GetAttachedEncrypted(Index, n);
            // A database that is not encrypted keeps an empty password, and its stored text is not
            // opened.
            if (a.Encrypted)
                a.Password = password([&] { return GetAttachedPassword(Index, n); });
            p.AttachedDatabases.append(a);
        }
    }
    // Without an AppConfig object the library location keeps its initial value.
    if (AppConfig)
        p.LibraryLocation = AppConfig->GetClientLibrary(Kind);

    const bool useSSL = GetUseSSL(Index);
    // Needs both flags: with SSL off, a stored UseAuthen of true has no effect.
    const bool authen = useSSL && GetSSLUseAuthen(Index);
    // Sets the option in either case, with an empty text when it does not apply, so the names are
    // present in the properties whether SSL is on or off.
    auto sslOption = [&options](const char *name, bool set, const QString &value) {
        options[QLatin1String(name)] = set ? value : QString();
    };
    if (Kind == DatabaseKind::MySQL) {
        // With SSL on and authentication off, MYSQL_SSL is "true", the CA and cipher are passed as
        // stored, and the key and certificate are empty.
        options[QStringLiteral("MYSQL_SSL")] = boolText(useSSL);
        sslOption("MYSQL_SSL_CA", useSSL, GetSSLCACert(Index));
        sslOption("MYSQL_SSL_CIPHER", useSSL, GetSSLSpecCipher(Index));
        sslOption("MYSQL_SSL_KEY", authen, GetSSLClientKey(Index));
        sslOption("MYSQL_SSL_CERT", authen, GetSSLClientCert(Index));
    } else if (Kind == DatabaseKind::PostgreSQL) {
        // PostgreSQL gets no separate on/off property here; with SSL off all five options are
        // empty.
        sslOption("sslmode", useSSL, GetSSLMode(Index));
        sslOption("sslrootcert", useSSL, GetSSLCACert(Index));
        sslOption("sslcrl", useSSL, GetSSLRevocationList(Index));
        sslOption("sslcert", authen, GetSSLClientCert(Index));
        sslOption("sslkey", authen, GetSSLClientKey(Index));
    }
    return p;
}
