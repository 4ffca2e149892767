/*
 * Gives the common designer frame a small concrete object to edit, with real statements and a real
 * catalogue load. ReloadObject fills the two editors and remembers their text; GenerateSQL later
 * compares the editors with that memory to choose between creating, recreating, commenting or
 * nothing. Public fields let a test add statements, change the script delimiter and unit mode, and
 * look at the reload count and the last generated list.
 */
#pragma once

// A view designer made only for the tests, built the way every designer is: a text tab with
// the view's query and a comment tab (PostgreSQL keeps the comment), GenerateSQL that creates
// the view or drops and creates it again, and a load from the server's catalogue.

#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "platform/exception.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/designobjectfrm.h"

#include <QPlainTextEdit>
#include <QTabWidget>

class TTestViewDesigner : public TDesignObjectFrame
{
public:
    explicit TTestViewDesigner(QWidget *AOwner = nullptr) : TDesignObjectFrame(AOwner)
    {
        TextEdit = new QPlainTextEdit;
        PageControl->addTab(TextEdit, QStringLiteral("Text"));
        Comment = new TCommentFrame;
        PageControl->addTab(Comment, QStringLiteral("Comment"));
        // Fires for changes made by code as well as by typing, which matters when ReloadObject
        // fills the editors.
        QObject::connect(TextEdit, &QPlainTextEdit::textChanged, [this] { SetModified(true); });
        QObject::connect(Comment->CommentEdit, &QPlainTextEdit::textChanged,
                         [this] { SetModified(true); });
        SetObjectType(ItemType::View);
    }

    QPlainTextEdit *TextEdit;
    TCommentFrame *Comment;
    // The definition as loaded: what a save compares with.
    QString LoadedText;
    QString LoadedComment;
    // Statements added to every save (a test's failing statement).
    QStringList Extra;
    QString Delimiter = QStringLiteral(";");
    bool AsUnit = true;
    int Reloads = 0;
    QStringList Generated;

    bool SaveObject(bool IsNew, bool SaveAs) override { return RunSaveFlow(IsNew, SaveAs); }

    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override
    {
        const TDatabaseKind kind = GetDatabaseKind();
        const QString text = TextEdit->toPlainText();
        const QString comment = Comment->CommentEdit->toPlainText();
        QStringList list;
        const bool create = IsNew || SaveAs;
        // For an existing view, a new text or a new name both lead to drop and create; there is no
        // rename statement. With v loaded as "SELECT 1", saving it as w gives DROP VIEW v, then
        // CREATE VIEW w.
        const bool recreate = !create && (text != LoadedText || Name != GetObjectName());
        if (recreate)
            list << QStringLiteral("DROP VIEW %1;").arg(Qualified(GetObjectName()));
        // The two-argument arg() replaces both markers in one pass, so a "%1" inside the view's
        // own text is left alone.
        if (create || recreate)
            list << QStringLiteral("CREATE VIEW %1 AS %2;").arg(Qualified(Name), text);
        // A newly made view has no comment, so only a non-empty one is written, even if it equals
        // the loaded one. A view left in place gets the statement whenever the comment differs,
        // including when it was emptied.
        if (kind == DatabaseKind::PostgreSQL &&
            ((create || recreate) ? !comment.isEmpty() : comment != LoadedComment))
            list << QStringLiteral("COMMENT ON VIEW %1 IS '%2';")
                        .arg(Qualified(Name), EscapeSQLString(comment, kind));
        // Placed last, so a failing extra statement comes after the view's own; it also makes a
        // save of an unchanged view produce something.
        list << Extra;
        Generated = list;
        return list;
    }

    void ReloadObject() override
    {
        // Counted on entry, so a load that throws below is included.
        ++Reloads;
        const TDatabaseKind kind = GetDatabaseKind();
        const QString name = EscapeSQLString(GetObjectName(), kind);
        const QString schema = EscapeSQLString(Schema, kind);
        // Every variant must return two columns, the definition and then the comment; kinds other
        // than PostgreSQL supply '' for the second.
        QString sql;
        if (kind == DatabaseKind::SQLite)
            sql = QStringLiteral("SELECT sql, '' FROM sqlite_master WHERE type = 'view' AND "
                                 "name = '%1'")
                      .arg(name);
        else if (kind == DatabaseKind::PostgreSQL)
            sql = QStringLiteral("SELECT pg_get_viewdef(c.oid), obj_description(c.oid, "
                                 "'pg_class') FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                 "c.relnamespace WHERE n.nspname = '%1' AND c.relname = '%2'")
                      .arg(schema, name);
        else if (kind == DatabaseKind::Firebird)
            sql = QStringLiteral("SELECT RDB$VIEW_SOURCE, '' FROM RDB$RELATIONS WHERE "
                                 "RDB$RELATION_NAME = '%1'")
                      .arg(name);
        else
            sql = QStringLiteral("SELECT VIEW_DEFINITION, '' FROM information_schema.VIEWS "
                                 "WHERE TABLE_SCHEMA = '%1' AND TABLE_NAME = '%2'")
                      .arg(EscapeSQLString(Database, kind), name);
        TMReadOnlyQuery query(GetConnection());
        query.OpenSQL(sql);
        if (query.IsEmpty())
            throw Exception(QStringLiteral("View %1 not found").arg(GetObjectName()));
        QString text = query.Fields()[0]->AsString();
        if (kind == DatabaseKind::Firebird)
            text = text.trimmed();
        // sqlite_master holds the whole CREATE statement, so the text after the first " AS " is
        // taken; 4 is the length of that separator. "CREATE VIEW v AS SELECT 1 AS a" has it at 13,
        // which leaves "SELECT 1 AS a".
        if (kind == DatabaseKind::SQLite)
            text = text.mid(text.indexOf(QLatin1String(" AS ")) + 4);
        // Ready is off while setPlainText triggers the textChanged handlers, and on again once
        // both editors are filled.
        Ready = false;
        TextEdit->setPlainText(text);
        Comment->CommentEdit->setPlainText(query.Fields()[1]->AsString());
        Ready = true;
        // Read back from the editor instead of keeping the query's string, because the editor
        // normalises line breaks and GenerateSQL compares with toPlainText().
        LoadedText = TextEdit->toPlainText();
        LoadedComment = Comment->CommentEdit->toPlainText();
    }

    QString GetScriptDelimiter() const override { return Delimiter; }
    bool ScriptRunsAsUnit() const override { return AsUnit; }

    QString Qualified(const QString &Name) const
    {
        // MySQL qualifies a view by its database, the other kinds by Schema.
        return QuoteQualifiedName(
            {GetDatabaseKind() == DatabaseKind::MySQL ? Database : Schema, Name},
            GetDatabaseKind());
    }
};
