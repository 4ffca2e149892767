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

// The objects list.
inline QString ObjectsTab() { return QStringLiteral("Objects"); }
inline QString ConnectionsCaption() { return QStringLiteral("Connections"); }
inline QString ObjectsFilterHint() { return QStringLiteral("Objects filter"); }
inline QString ItemsWord() { return QStringLiteral("Items"); }
inline QString SelectedWord() { return QStringLiteral("Selected"); }
inline QString ClosePage() { return QStringLiteral("Close Page"); }
inline QString CloseAllOtherPages() { return QStringLiteral("Close All Other Pages"); }
inline QString CloseAllPages() { return QStringLiteral("Close All Pages"); }
} // namespace UIStrings
// clang-format on
