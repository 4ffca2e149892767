#pragma once

// The texts the user sees: captions, prompts and messages, in one table.

#include <QString>

// clang-format off
namespace UIStrings
{
// Common buttons.
inline QString OK() { return QStringLiteral("OK"); }
inline QString Cancel() { return QStringLiteral("Cancel"); }

// The name prompt, and its password form.
inline QString EnterNameCaption() { return QStringLiteral("Enter Name"); }
inline QString EnterNamePrompt() { return QStringLiteral("Enter Name:"); }
inline QString EnterPasswordCaption() { return QStringLiteral("Enter Password"); }
inline QString EnterPasswordPrompt() { return QStringLiteral("Please enter password:"); }
} // namespace UIStrings
// clang-format on
