// The table designers' grids of every server kind, offscreen and without a server: the keys
// typed right after an Add button land in the new row's name, a column put into the primary
// key no longer allows NULL (and the create script agrees), and a pasted column whose name is
// taken gets a free one.

#include "controls/MStringGrid.h"
#include "core/mconnection.h"
#include "dbms/firebird/firebirddesigntablefrm.h"
#include "dbms/mysql/mysqldesigntablefrm.h"
#include "dbms/oracle/oracledesigntablefrm.h"
#include "dbms/postgresql/postgresqldesigntablefrm.h"
#include "dbms/sqlite/sqlitedesigntablefrm.h"

#include <QApplication>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace
{

// The fields grid's columns, the same in every kind's designer.
enum { NameCol = 1, TypeCol, AllowNullCol = 5 };

using TMakeDesigner = TDesignTableFrame *(*)();

template <class F> TDesignTableFrame *MakeDesigner()
{
    return new F;
}

// A server kind's table designer and the protocol of its connection.
struct TKind {
    const char *Protocol;
    TMakeDesigner Make;
};

const TKind Kinds[] = {
    {"mysql", &MakeDesigner<TMySQLDesignTableFrame>},
    {"postgresql", &MakeDesigner<TPostgreSQLDesignTableFrame>},
    {"sqlite", &MakeDesigner<TSQLiteDesignTableFrame>},
    {"firebird", &MakeDesigner<TFirebirdDesignTableFrame>},
    {"oracle", &MakeDesigner<TOracleDesignTableFrame>},
};

TMakeDesigner MakerOf(const QString &Protocol)
{
    for (const TKind &kind : Kinds)
        if (Protocol == QLatin1String(kind.Protocol))
            return kind.Make;
    return nullptr;
}

// A new table's designer shown in an active window; WithKind gives it a connection that only
// names its kind (nothing here talks to a server), which the statements cannot use.
struct TShownDesigner {
    TMConnection Conn;
    std::unique_ptr<TDesignTableFrame> Frame;

    explicit TShownDesigner(const QString &Protocol, bool WithKind = true)
    {
        Conn.SetProtocol(Protocol);
        Frame.reset(MakerOf(Protocol)());
        if (WithKind)
            Frame->SetConnection(&Conn);
        Frame->SetObjectType(ItemType::Table);
        Frame->SetObjectName(QStringLiteral("t"));
        Frame->SetIsNew(true);
        Frame->resize(1000, 700);
        Frame->show();
        QApplication::setActiveWindow(Frame.get());
    }
    bool Active() const { return QTest::qWaitForWindowActive(Frame.get()); }
};

// Brings every tab that holds Widget to the front, as the user's clicks on the tabs do.
void ShowTabsOf(QWidget *Widget)
{
    for (QWidget *page = Widget; page && page->parentWidget(); page = page->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget()))
            if (const int index = tabs->indexOf(page); index >= 0)
                tabs->setCurrentIndex(index);
}

// Types Text where the keyboard focus is, a key at a time, and ends with Enter.
void TypeAtFocus(const QString &Text)
{
    for (const QChar c : Text) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, c.toLatin1());
    }
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key_Return);
}

// A new column Name of type Type, added with the Add Field button.
int AddField(TDesignTableFrame &Frame, const QString &Name, const QString &Type)
{
    ShowTabsOf(Frame.AddFieldBtn);
    QTest::mouseClick(Frame.AddFieldBtn, Qt::LeftButton);
    const int row = Frame.FieldsGrid->Row();
    Frame.FieldsGrid->SetEditorMode(false);
    Frame.FieldsGrid->SetCells(NameCol, row, Name);
    Frame.FieldsGrid->SetCells(TypeCol, row, Type);
    return row;
}

// The line of the create script that defines the column Name, quoted or not.
QString ColumnLine(TDesignTableFrame &Frame, const QString &Name)
{
    const QStringList script = Frame.GenerateSQL(QStringLiteral("t"), true, false);
    const QStringList starts = {Name, '"' + Name + '"', '`' + Name + '`', '[' + Name + ']'};
    for (const QString &statement : script)
        for (const QString &line : statement.split(u'\n'))
            for (const QString &start : starts)
                if (line.trimmed().startsWith(start + u' '))
                    return line;
    return script.join(u'\n');
}

} // namespace

class TestDesignTableGrids : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { CreateGridClipboard(); }
    void cleanupTestCase() { FreeGridClipboard(); }
    void keysAfterAddGoToTheNewRow_data();
    void keysAfterAddGoToTheNewRow();
    void keyColumnDoesNotAllowNull_data();
    void keyColumnDoesNotAllowNull();
    void pastedColumnGetsAFreeName_data();
    void pastedColumnGetsAFreeName();
};

void TestDesignTableGrids::keysAfterAddGoToTheNewRow_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("grid");
    const QStringList fields = {"AddFieldBtn", "FieldsGrid"};
    const QStringList insert = {"InsertFieldBtn", "FieldsGrid"};
    const QStringList indexes = {"AddIndexBtn", "IndexesGrid"};
    const QStringList foreignKeys = {"AddForeignKeyBtn", "ForeignKeysGrid"};
    const QStringList uniques = {"AddUniqueBtn", "UniquesGrid"};
    const QStringList checks = {"AddCheckBtn", "ChecksGrid"};
    const QStringList rules = {"AddRuleBtn", "RulesGrid"};
    const struct {
        const char *Protocol;
        QList<QStringList> Parts;
    } kinds[] = {
        {"mysql", {fields, insert, indexes, foreignKeys}},
        {"postgresql", {fields, indexes, foreignKeys, uniques, checks, rules}},
        {"sqlite", {fields, insert, indexes, foreignKeys, uniques, checks}},
        {"firebird", {fields, insert, indexes, foreignKeys, uniques, checks}},
        {"oracle", {fields, indexes, foreignKeys, uniques, checks}},
    };
    for (const auto &kind : kinds)
        for (const QStringList &part : kind.Parts)
            QTest::addRow("%s %s", kind.Protocol, qPrintable(part.at(0)))
                << kind.Protocol << part.at(0) << part.at(1);
}

// The user clicks Add and types the name: the keys reach the new row's first cell, not the
// button that had the focus.
void TestDesignTableGrids::keysAfterAddGoToTheNewRow()
{
    QFETCH(QString, protocol);
    QFETCH(QString, button);
    QFETCH(QString, grid);
    TShownDesigner shown(protocol);
    QVERIFY(shown.Active());
    auto *add = shown.Frame->findChild<QToolButton *>(button);
    QVERIFY(add);
    auto *target = shown.Frame->findChild<TMStringGrid *>(grid);
    QVERIFY(target);
    ShowTabsOf(add);
    add->setFocus();
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(target->RowCount(), target->FixedRows() + 1);
    const int row = target->Row();
    QCOMPARE(row, target->FixedRows());
    TypeAtFocus(QStringLiteral("abc"));
    QCOMPARE(target->Cells(1, row), QStringLiteral("abc"));
}

void TestDesignTableGrids::keyColumnDoesNotAllowNull_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("type");
    QTest::newRow("mysql") << "mysql"
                           << "int";
    QTest::newRow("postgresql") << "postgresql"
                                << "integer";
    QTest::newRow("sqlite") << "sqlite"
                            << "INTEGER";
    QTest::newRow("firebird") << "firebird"
                              << "INTEGER";
    QTest::newRow("oracle") << "oracle"
                            << "NUMBER";
}

// A new column allows NULL; the Primary Key button clears that, in the grid and in the
// statement, as the server would refuse or silently change it.
void TestDesignTableGrids::keyColumnDoesNotAllowNull()
{
    QFETCH(QString, protocol);
    QFETCH(QString, type);
    TShownDesigner shown(protocol, false);
    QVERIFY(shown.Active());
    TDesignTableFrame &frame = *shown.Frame;
    const int key = AddField(frame, QStringLiteral("K"), type);
    const int other = AddField(frame, QStringLiteral("V"), type);
    QCOMPARE(frame.FieldsGrid->Cells(AllowNullCol, key), QStringLiteral("1"));
    QVERIFY2(!ColumnLine(frame, QStringLiteral("K")).contains(QLatin1String("NOT NULL")),
             qPrintable(ColumnLine(frame, QStringLiteral("K"))));

    frame.FieldsGrid->MoveTo(NameCol, key);
    QTest::mouseClick(frame.PrimaryKeyBtn, Qt::LeftButton);
    QVERIFY(frame.PrimaryKeyBtn->defaultAction()->isChecked());
    QCOMPARE(frame.FieldsGrid->Cells(AllowNullCol, key), QStringLiteral("0"));
    QVERIFY2(ColumnLine(frame, QStringLiteral("K")).contains(QLatin1String("NOT NULL")),
             qPrintable(ColumnLine(frame, QStringLiteral("K"))));
    // The other column is left as it was.
    QCOMPARE(frame.FieldsGrid->Cells(AllowNullCol, other), QStringLiteral("1"));

    // Leaving the key keeps the column NOT NULL: nothing the user set is turned back on.
    QTest::mouseClick(frame.PrimaryKeyBtn, Qt::LeftButton);
    QVERIFY(!frame.PrimaryKeyBtn->defaultAction()->isChecked());
    QCOMPARE(frame.FieldsGrid->Cells(AllowNullCol, key), QStringLiteral("0"));
}

void TestDesignTableGrids::pastedColumnGetsAFreeName_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("pasted");
    for (const char *protocol : {"mysql", "postgresql", "sqlite"})
        QTest::newRow(protocol) << protocol << "id" << QStringList{"id_copy1", "id_copy2"};
    for (const char *protocol : {"firebird", "oracle"})
        QTest::newRow(protocol) << protocol << "ID" << QStringList{"ID_COPY1", "ID_COPY2"};
}

// Ctrl+C and Ctrl+V on a column: each pasted row takes the next free name, and a column pasted
// into another table where the name is free keeps it.
void TestDesignTableGrids::pastedColumnGetsAFreeName()
{
    QFETCH(QString, protocol);
    QFETCH(QString, name);
    QFETCH(QStringList, pasted);
    TShownDesigner shown(protocol);
    QVERIFY(shown.Active());
    TDesignTableFrame &frame = *shown.Frame;
    TMStringGrid *fields = frame.FieldsGrid;
    const int row = AddField(frame, name, QStringLiteral("INTEGER"));
    fields->MoveTo(NameCol, row);
    fields->setFocus();
    QTest::keyClick(fields, Qt::Key_C, Qt::ControlModifier);
    for (const QString &expected : pasted) {
        QTest::keyClick(fields, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(fields->Cells(NameCol, fields->RowCount() - 1), expected);
    }
    QCOMPARE(fields->Cells(NameCol, row), name);
    QCOMPARE(fields->Cells(TypeCol, fields->RowCount() - 1), QStringLiteral("INTEGER"));

    TShownDesigner other(protocol);
    QVERIFY(other.Active());
    other.Frame->FieldsGrid->setFocus();
    QTest::keyClick(other.Frame->FieldsGrid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(other.Frame->FieldsGrid->RowCount(), other.Frame->FieldsGrid->FixedRows() + 1);
    QCOMPARE(other.Frame->FieldsGrid->Cells(NameCol, 1), name);
}

QTEST_MAIN(TestDesignTableGrids)
#include "tst_designtablegrids.moc"
