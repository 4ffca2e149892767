#pragma once

// Passwords in the Oracle user and role designers: the placeholder a loaded account shows, and
// keeping a typed password out of what the user sees other than the password box.

#include <QString>

#include <exception>

class QWidget;

// Shown in the password boxes of a loaded account; never a password.
inline const QString OraclePasswordPlaceholder = QStringLiteral("********");

// Text with every form of Password that a statement or a server message can hold (as typed,
// as a quoted name) replaced by the placeholder.
QString MaskOraclePassword(const QString &Text, const QString &Password);

// Shows the error with Password masked; nothing for an abort.
void ShowOracleMaskedError(const std::exception &E, const QString &Password);
