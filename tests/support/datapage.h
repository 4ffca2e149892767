#pragma once

// A table's data page frame on a live connection, and a second session to check what the
// server holds after each step.

#include "controls/MDBGrid.h"
#include "data/datasetfrm.h"
#include "platform/dataset/datasetmodel.h"
#include "shell/pages/datasetpage.h"
#include "shell/pages/pageframes.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"

#include <QtTest>
#include <memory>

namespace TestSupport
{

inline TDatabaseKind KindOf(const QString &Kind)
{
    return Kind == u"postgresql" ? DatabaseKind::PostgreSQL
           : Kind == u"mysql"    ? DatabaseKind::MySQL
           : Kind == u"sqlite"   ? DatabaseKind::SQLite
                                 : DatabaseKind::Firebird;
}

// The data page frame of the connection's kind on the table.
inline std::unique_ptr<TDataSetFrame> OpenTableFrame(TMConnection &Conn, const QString &Kind,
                                                     const QString &Table, int PageSize = 1000)
{
    std::unique_ptr<TDataSetFrame> frame(static_cast<TDataSetFrame *>(
        PageFrames::Create(typeid(TDataSetPage), KindOf(Kind), nullptr)));
    frame->resize(900, 600);
    frame->SetConnection(&Conn);
    if (Kind == u"postgresql")
        frame->Schema = QStringLiteral("public");
    else if (Kind == u"mysql")
        frame->Database = Conn.Database();
    else if (Kind == u"sqlite")
        frame->Database = QStringLiteral("main");
    frame->ObjectName = Table;
    frame->ObjectType = ItemType::Table;
    frame->PageSizeEdit->setText(QString::number(PageSize));
    return frame;
}

// Another session on the same database (the same file for SQLite).
inline std::unique_ptr<TMConnection> OpenSecondSession(TMConnection &Conn, const QString &Kind,
                                                       TempFolder &Folder)
{
    if (Kind != u"sqlite")
        return openLiveConnection(Kind, Folder);
    auto second = std::make_unique<TMConnection>();
    second->SetProtocol(QStringLiteral("sqlite"));
    second->SetDatabase(Conn.Database());
    second->SetLibraryLocation(Conn.LibraryLocation());
    second->Connect();
    return second;
}

// The kinds of the live data-page tests, as the rows of a test's data ("kind").
inline void AddLiveKinds()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"postgresql", "mysql", "sqlite", "firebird"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// A unique table name as the kind keeps an unquoted one (Firebird folds it to upper case).
inline QString LiveTableName(const QString &Kind, const QString &Prefix)
{
    const QString name = uniqueName(Prefix);
    return Kind == u"firebird" ? name.toUpper() : name;
}

// A text column of the live data-page tests, in UTF-8 on every kind.
inline QString NameType(const QString &Kind)
{
    return Kind == u"firebird" ? QStringLiteral("varchar(40) character set utf8")
                               : QStringLiteral("varchar(40)");
}

// A keyed table holding (1, 'row 1') .. (Count, 'row Count').
inline void CreateNamedTable(TMConnection &Conn, const QString &Kind, const QString &Table,
                             int Count)
{
    Conn.ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, name %2)")
                        .arg(Table, NameType(Kind)));
    for (int id = 1; id <= Count; ++id)
        Conn.ExecuteSQL(
            QStringLiteral("INSERT INTO %1 (id, name) VALUES (%2, 'row %2')").arg(Table).arg(id));
}

inline TField *PageField(TDataSetFrame &Frame, const char *Name)
{
    return Frame.GetDataSet()->FieldByName(QString::fromLatin1(Name));
}

// Makes the field's column the grid's selected one.
inline void SelectPageColumn(TDataSetFrame &Frame, const char *Name)
{
    const int column = Frame.DataGrid->DataModel()->ColumnOf(PageField(Frame, Name));
    QVERIFY(column >= 0);
    Frame.DataGrid->SetCol(column + Frame.DataGrid->FixedCols());
    QCOMPARE(Frame.GetSelectedField(), PageField(Frame, Name));
}

inline bool LocateId(TDataSetFrame &Frame, int Id)
{
    return Frame.GetDataSet()->Locate(QStringLiteral("id"), Id);
}

// Posts what the record holds; the texts of the message boxes it showed. A refused record is
// cancelled, so that the next step starts from the rows shown.
inline QStringList PostOrCancel(TDataSetFrame &Frame)
{
    QStringList texts;
    {
        MessageAnswers boxes;
        Frame.PostRecordBtnClick();
        texts = boxes.Texts;
    }
    if (Frame.GetDataSet()->State() != dsBrowse)
        Frame.CancelRecordBtnClick();
    return texts;
}

// Runs the statements on every way out, ignoring their errors.
struct TCleanUp {
    TMConnection &Connection;
    QStringList Statements;
    ~TCleanUp()
    {
        for (const QString &statement : Statements)
            execQuietly(Connection, statement);
    }
};

} // namespace TestSupport
