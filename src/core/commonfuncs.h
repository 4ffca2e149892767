#pragma once

#include "core/sharedtypes.h"

#include <QStringList>
#include <QUrl>

class QMenu;

void CopyMenuItems(const QMenu *Source, QMenu *Target);
void CopyMenuTree(const QMenu *Source, QMenu *Target);
QString URLEncode(const QString &Text);
QString RemoveQuotedParts(const QString &Text);
// The search page address on `WebSite`, or without a site the documentation search of the
// server kind; empty when the text is empty.
QUrl WebSearchURL(const QString &WebSite, TDatabaseKind Kind, const QString &Text);
// Opens the search page of the build's web site, else the server kind's documentation search.
void OpenWebSearch(TDatabaseKind Kind, const QString &Text);
int ItemTypeImageIndex(TItemType Kind);
// Starts a program without waiting; `Environment` holds NAME=value entries for it.
void LaunchProgram(const QString &ProgramName, const QStringList &Parameters, bool SpaceSeparated,
                   const QString &ConsoleTitle, const QStringList &Environment = {});
