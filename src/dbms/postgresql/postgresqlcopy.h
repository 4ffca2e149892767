#pragma once

// The copies of PostgreSQL objects, one entry per object kind: each loads the object with its
// designer's loader on the source connection, puts the target schema and the new name into the
// record and gives the designer's create script, which the dialect runs on the target. A kind
// without an entry is not offered for copying. A new kind is one entry in
// PostgreSQLCopyKinds() (postgresqlcopy.cpp), usually one call of SchemaObjectCopy or
// GlobalObjectCopy.

#include "core/basequery.h"
#include "core/copysupport.h"
#include "core/sharedtypes.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class TMConnection;

// One object to copy and where it goes.
struct TPostgreSQLCopyRequest {
    TMConnection *Source = nullptr;
    TMConnection *Target = nullptr;
    QString Container;
    QString Name;
    QString TargetContainer;
    QString NewName;
    // The objects of the copy run (none outside a run).
    const QVector<TBaseQuery::TCopyRunObject> *Run = nullptr;
};

struct TPostgreSQLCopyKind {
    // The create script for the target; raises when the object cannot be read.
    std::function<QStringList(const TPostgreSQLCopyRequest &)> Script;
    // The script's statement delimiter.
    QString Delimiter;
};

// A name rule applied to the new name before it goes into the record.
using TPostgreSQLCopyName = QString (*)(const QString &);

// An object within a schema: Load(Connection, Schema, Name, Info), Generate(Info); the record's
// SchemaField and NameField take the target schema and the new name (through NameRule when
// given). Nothing loaded (the name field stays empty) is a failed copy.
template <typename TInfo, typename Load, typename Generate>
TPostgreSQLCopyKind SchemaObjectCopy(Load LoadInfo, Generate GenerateScript,
                                     QString TInfo::*SchemaField, QString TInfo::*NameField,
                                     const QString &Delimiter,
                                     TPostgreSQLCopyName NameRule = nullptr)
{
    return {[=](const TPostgreSQLCopyRequest &R) {
                TInfo info;
                LoadForCopy(R.Name, [&](bool &Found) {
                    const bool loaded = LoadInfo(R.Source, R.Container, R.Name, info);
                    Found = !(info.*NameField).isEmpty();
                    return loaded;
                });
                info.*SchemaField = R.TargetContainer;
                info.*NameField = NameRule ? NameRule(R.NewName) : R.NewName;
                return QStringList(GenerateScript(info));
            },
            Delimiter};
}

// An object outside schemas (role, tablespace, language): Load(Connection, Name, Info).
template <typename TInfo, typename Load, typename Generate>
TPostgreSQLCopyKind GlobalObjectCopy(Load LoadInfo, Generate GenerateScript,
                                     QString TInfo::*NameField, const QString &Delimiter)
{
    return {[=](const TPostgreSQLCopyRequest &R) {
                TInfo info;
                LoadForCopy(R.Name, [&](bool &Found) {
                    const bool loaded = LoadInfo(R.Source, R.Name, info);
                    Found = !(info.*NameField).isEmpty();
                    return loaded;
                });
                info.*NameField = R.NewName;
                return QStringList(GenerateScript(info));
            },
            Delimiter};
}

// The copies by object kind (roles serve users and groups too).
const QHash<TItemType, TPostgreSQLCopyKind> &PostgreSQLCopyKinds();
