#pragma once

// The query classes of the program over the access layer: catalogue reads, the editable query
// of the data pages and the script processor. SQL reaches the server exactly as built: ":name"
// and "?" never become parameters.

#include "platform/access/dbquery.h"
#include "platform/access/scriptprocessor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QListWidget;
class TMConnection;

class TMReadOnlyQuery : public TDBReadOnlyQuery
{
public:
    explicit TMReadOnlyQuery(TMConnection *Connection = nullptr);

    TMConnection *Connection() const;
    void SetConnection(TMConnection *Connection);

    // Close when active, then open.
    void Reopen();
    // A non-empty text becomes the whole SQL text and the query is reopened; an empty text
    // leaves the query as it is.
    void OpenSQL(const QString &SQL);

    // From the current row to the end, the first column (or the named field) as text (NULL
    // gives "") is added to every target in list order. Without Append the targets are
    // cleared first and, with AddEmptyItem, get one empty item. The query is left after its
    // last row. The widget fills live in mqueryfill.cpp.
    void FillComboBoxes(const QList<QComboBox *> &Combos, bool AddEmptyItem, bool Append);
    void FillStringLists(const QList<QStringList *> &Lists, bool AddEmptyItem, bool Append);
    void FillListBoxes(const QList<QListWidget *> &ListBoxes, bool AddEmptyItem, bool Append);
    void FillComboBoxesByField(const QList<QComboBox *> &Combos, const QString &FieldName,
                               bool AddEmptyItem, bool Append);
    void FillStringListsByField(const QList<QStringList *> &Lists, const QString &FieldName,
                                bool AddEmptyItem, bool Append);
    void FillListBoxesByField(const QList<QListWidget *> &ListBoxes, const QString &FieldName,
                              bool AddEmptyItem, bool Append);

    // The shared fill procedure: Clear is called unless Append (then Add("") with
    // AddEmptyItem); Add gets each value. An empty FieldName means the first column.
    void FillTargets(const std::function<void()> &Clear,
                     const std::function<void(const QString &)> &Add, const QString &FieldName,
                     bool AddEmptyItem, bool Append);
};

// The editable query of the data pages. A post the server refuses is shown once with
// ShowError; the row stays in edit or insert state with the user's values and Post raises
// EAbort (a silent stop: error displays skip it), so no caller takes the row as written.
class TMQuery : public TDBQuery
{
public:
    explicit TMQuery(TMConnection *Connection = nullptr);

    TMConnection *Connection() const;
    void SetConnection(TMConnection *Connection);

    void Reopen();
    void Post() override;
};

// Splits a script at its delimiter (set-term kind: SET TERM changes it) and runs it statement
// by statement; the first failing statement raises, the ones before it stay run.
class TMSQLProcessor : public TDBScriptProcessor
{
public:
    explicit TMSQLProcessor(TMConnection *Connection = nullptr);

    TMConnection *Connection() const;
    void SetConnection(TMConnection *Connection);
};
