/*
 * Replaces each occurrence of a password in a text by the fixed placeholder, and shows an
 * exception's message only after it has passed through that replacement.
 */
#include "dbms/oracle/oraclepassword.h"

#include "core/helpers.h"
#include "core/sqltext.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"

QString MaskOraclePassword(const QString &Text, const QString &Password)
{
    // Replacing an empty text would match between all characters and fill the message with
    // placeholders.
    if (Password.isEmpty())
        return Text;
    QString result = Text;
    // The quoted form first: it holds the typed form.
    result.replace(QuoteName(Password, DatabaseKind::Oracle), OraclePasswordPlaceholder);
    result.replace(EscapeSQLString(Password, DatabaseKind::Oracle), OraclePasswordPlaceholder);
    result.replace(Password, OraclePasswordPlaceholder);
    return result;
}

void ShowOracleMaskedError(const std::exception &E, const QString &Password)
{
    if (dynamic_cast<const EAbort *>(&E))
        return;
    const auto *own = dynamic_cast<const Exception *>(&E);
    ShowError(MaskOraclePassword(own ? own->message() : QString::fromUtf8(E.what()), Password));
}
