// The parameters dialog: how a routine's parameter list becomes rows, and what a call gets
// from the typed values for each server kind (arguments, OUT declarations, quoting); package
// routines with the chooser; Enter and Escape.

#include "data/parametersdlg.h"
#include "support/modalanswers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace
{

void TypeInto(QWidget *Editor, const QString &Text)
{
    if (auto *combo = qobject_cast<QComboBox *>(Editor))
        combo->setEditText(Text);
    else
        static_cast<QLineEdit *>(Editor)->setText(Text);
}

} // namespace

class TestParametersDlg : public QObject
{
    Q_OBJECT
private slots:
    void callText_data();
    void callText();
    void rowsFromList_data();
    void rowsFromList();
    void nullAndDefaultChosenFromList();
    void newListReplacesRows();
    void packageRoutines();
    void packageShownModally();
    void keys_data();
    void keys();
};

void TestParametersDlg::callText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("hasNames");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("declarations");

    const int my = DatabaseKind::MySQL;
    const int pg = DatabaseKind::PostgreSQL;
    const int ora = DatabaseKind::Oracle;
    const int fb = DatabaseKind::Firebird;
    QTest::newRow("mysql out is a user variable, its value still quoted")
        << my << true << "IN a INT, OUT b VARCHAR(20)" << QStringList{"5", "x"} << "5,@b"
        << "SET @b='x';";
    QTest::newRow("mysql two out rows, one CR between")
        << my << true << "OUT a INT, INOUT b TEXT" << QStringList{"1", "y"} << "@a,@b"
        << "SET @a=1;\rSET @b='y';";
    QTest::newRow("mysql doubles the quote")
        << my << true << "s varchar(9)" << QStringList{"it's"} << "'it''s'"
        << "";
    QTest::newRow("postgresql text doubles the quote")
        << pg << true << "a integer, b text" << QStringList{"1", "it's"} << "1,'it''s'"
        << "";
    QTest::newRow("postgresql out left out of the call, inout passes its value")
        << pg << true << "IN a integer, OUT b text, INOUT c integer"
        << QStringList{"1", "ignored", "3"} << "1,3"
        << "";
    QTest::newRow("postgresql only out rows give no arguments")
        << pg << true << "OUT a integer" << QStringList{""} << ""
        << "";
    QTest::newRow("oracle out nocopy declared before the call")
        << ora << true << "p_id IN NUMBER, p_out OUT NOCOPY VARCHAR2" << QStringList{"7", "v"}
        << "7,p_out"
        << "p_out VARCHAR2(32767):='v';";
    QTest::newRow("own enclosing quotes kept, not doubled")
        << pg << true << "s char(3)" << QStringList{"'ab'"} << "'ab'"
        << "";
    QTest::newRow("own quotes around a quote inside")
        << pg << true << "s varchar" << QStringList{"'it's'"} << "'it''s'"
        << "";
    QTest::newRow("a lone quote is text") << pg << true << "s varchar" << QStringList{"'"} << "''''"
                                          << "";
    QTest::newRow("NULL and DEFAULT unquoted") << my << true << "s char(3), t varchar(3)"
                                               << QStringList{"NULL", "DEFAULT"} << "NULL,DEFAULT"
                                               << "";
    QTest::newRow("lower-case null is text")
        << my << true << "s char(3)" << QStringList{"null"} << "'null'"
        << "";
    QTest::newRow("empty character value is two quotes, other types stay empty")
        << my << true << "a int, s char(3)" << QStringList{"", ""} << ",''"
        << "";
    QTest::newRow("other types as typed")
        << my << true << "a int, d date" << QStringList{"1+1", "2020-01-01"} << "1+1,2020-01-01"
        << "";
    QTest::newRow("commas inside quotes and parentheses")
        << my << true << "a varchar(10) default 'x,y', b numeric(10, 2)" << QStringList{"q", "1.5"}
        << "'q',1.5"
        << "";
    QTest::newRow("types only, out gives nothing on other kinds")
        << fb << false << "INTEGER, VARCHAR(10)" << QStringList{"1", "x"} << "1,'x'"
        << "";
    QTest::newRow("no parameters") << my << true << "" << QStringList{} << ""
                                   << "";
}

void TestParametersDlg::callText()
{
    QFETCH(int, kind);
    QFETCH(bool, hasNames);
    QFETCH(QString, list);
    QFETCH(QStringList, values);
    QFETCH(QString, arguments);
    QFETCH(QString, declarations);

    TParametersDialog dlg;
    dlg.DatabaseKind = kind;
    dlg.HasParamNames = hasNames;
    dlg.SetParameterList(list);
    QCOMPARE(dlg.Editors.size(), values.size());
    for (int i = 0; i < values.size(); ++i)
        TypeInto(dlg.Editors[i], values[i]);
    QCOMPARE(dlg.GetArguments(), arguments);
    QCOMPARE(dlg.GetOutParamDeclarations(), declarations);
}

void TestParametersDlg::rowsFromList_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("hasNames");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("dataType");

    QTest::newRow("inout with default")
        << int(DatabaseKind::MySQL) << true << "inout c varchar(10) default 'z'"
        << "c"
        << "inout"
        << "varchar(10)";
    QTest::newRow("no mode word is in")
        << int(DatabaseKind::PostgreSQL) << true << "amount numeric(10, 2)"
        << "amount"
        << "in"
        << "numeric(10, 2)";
    QTest::newRow("type of several words, extra blanks")
        << int(DatabaseKind::PostgreSQL) << true << "OUT  x   double   precision DEFAULT 1"
        << "x"
        << "out"
        << "double precision";
    QTest::newRow("oracle modes joined")
        << int(DatabaseKind::Oracle) << true << "p IN OUT NOCOPY VARCHAR2 DEFAULT 'a'"
        << "p"
        << "in out nocopy"
        << "VARCHAR2";
    QTest::newRow("oracle without mode") << int(DatabaseKind::Oracle) << true << "p NUMBER"
                                         << "p"
                                         << ""
                                         << "NUMBER";
    QTest::newRow("unnamed: one type word")
        << int(DatabaseKind::Firebird) << false << "INTEGER NOT NULL"
        << ""
        << "in"
        << "INTEGER";
    QTest::newRow("unnamed with mode") << int(DatabaseKind::Firebird) << false << "out VARCHAR(10)"
                                       << ""
                                       << "out"
                                       << "VARCHAR(10)";
}

void TestParametersDlg::rowsFromList()
{
    QFETCH(int, kind);
    QFETCH(bool, hasNames);
    QFETCH(QString, item);
    QFETCH(QString, name);
    QFETCH(QString, mode);
    QFETCH(QString, dataType);

    TParametersDialog dlg;
    dlg.DatabaseKind = kind;
    dlg.HasParamNames = hasNames;
    dlg.SetParameterList(item);
    QCOMPARE(dlg.Variables.size(), 1);
    QCOMPARE(dlg.Variables[0].Name, name);
    QCOMPARE(dlg.Variables[0].Mode, mode);
    QCOMPARE(dlg.Variables[0].DataType, dataType);
    QCOMPARE(dlg.Labels[0]->text(), item.trimmed() + u':');
    QCOMPARE(dlg.RowKinds[0], int(TParametersDialog::ComboRow));
}

void TestParametersDlg::nullAndDefaultChosenFromList()
{
    TParametersDialog dlg;
    dlg.DatabaseKind = DatabaseKind::MySQL;
    dlg.SetParameterList(QStringLiteral("a char(1), b char(1)"));
    auto *first = qobject_cast<QComboBox *>(dlg.Editors[0]);
    auto *second = qobject_cast<QComboBox *>(dlg.Editors[1]);
    QVERIFY(first && second);
    QCOMPARE(first->count(), 3);
    first->setCurrentIndex(first->findText(QStringLiteral("NULL")));
    second->setCurrentIndex(second->findText(QStringLiteral("DEFAULT")));
    QCOMPARE(dlg.GetArguments(), QStringLiteral("NULL,DEFAULT"));
}

void TestParametersDlg::newListReplacesRows()
{
    TParametersDialog dlg;
    dlg.DatabaseKind = DatabaseKind::MySQL;
    dlg.SetParameterList(QStringLiteral("averyveryverylongparametername int, b int, c int"));
    const int wideLeft = dlg.EditorLeft;
    dlg.SetParameterList(QStringLiteral("x int"));
    QCOMPARE(dlg.Editors.size(), 1);
    QCOMPARE(dlg.Labels.size(), 1);
    QCOMPARE(dlg.Variables.size(), 1);
    QCOMPARE(dlg.Variables[0].Name, QStringLiteral("x"));
    QVERIFY(dlg.EditorLeft < wideLeft);
    dlg.ArrangeControls();
    QCOMPARE(dlg.Editors[0]->x(), dlg.EditorLeft);
    QVERIFY(dlg.OKBtn->geometry().bottom() < dlg.height());
    QVERIFY(dlg.OKBtn->geometry().right() < dlg.CancelBtn->x());
}

void TestParametersDlg::packageRoutines()
{
    TParametersDialog dlg;
    dlg.DatabaseKind = DatabaseKind::Oracle;
    dlg.SetPackageRoutines({{"get_it", "a NUMBER", "NUMBER"},
                            {"put_it", "p_name IN VARCHAR2, p_out OUT NUMBER", ""},
                            {"put_it", "p_x IN VARCHAR2", ""}});
    QVERIFY(dlg.RoutineCombo);
    QCOMPARE(dlg.RoutineCombo->count(), 3);
    dlg.RoutineChange();
    QCOMPARE(dlg.Labels[0]->text(), QStringLiteral("Function:"));
    QCOMPARE(dlg.GetSelectedRoutineName(), QStringLiteral("get_it"));
    QCOMPARE(dlg.GetSelectedRoutineReturnType(), QStringLiteral("NUMBER"));
    QCOMPARE(dlg.Editors.size(), 2);
    TypeInto(dlg.Editors[1], QStringLiteral("4"));
    // The chooser row is no argument.
    QCOMPARE(dlg.GetArguments(), QStringLiteral("4"));

    // Overloads share a name: the last one is shown.
    dlg.RoutineCombo->setCurrentIndex(1);
    QCOMPARE(dlg.Labels[0]->text(), QStringLiteral("Procedure:"));
    QCOMPARE(dlg.Editors.size(), 2);
    QCOMPARE(dlg.Variables.size(), 2);
    QCOMPARE(dlg.Variables[1].Name, QStringLiteral("p_x"));
    TypeInto(dlg.Editors[1], QStringLiteral("v"));
    QCOMPARE(dlg.GetArguments(), QStringLiteral("'v'"));
    QCOMPARE(dlg.GetOutParamDeclarations(), QString());
    QCOMPARE(dlg.GetSelectedRoutineReturnType(), QString());

    // Handing the routines over again keeps one chooser.
    dlg.SetPackageRoutines({{"only", "", ""}});
    dlg.RoutineChange();
    QCOMPARE(dlg.Editors.size(), 1);
    QCOMPARE(dlg.GetArguments(), QString());
}

void TestParametersDlg::packageShownModally()
{
    TParametersDialog dlg;
    dlg.DatabaseKind = DatabaseKind::Oracle;
    dlg.SetPackageRoutines({{"p1", "a IN NUMBER, b OUT VARCHAR2", ""}});
    int rowsShown = -1;
    bool chooserFocused = false;
    WhenShown<TParametersDialog>([&](TParametersDialog *Shown) {
        rowsShown = int(Shown->Editors.size());
        // The focus the dialog gives, not whether the window got activated yet.
        chooserFocused = Shown->focusWidget() == Shown->RoutineCombo;
        TypeInto(Shown->Editors[1], QStringLiteral("1"));
        TypeInto(Shown->Editors[2], QStringLiteral("z"));
        Shown->OKBtn->click();
    });
    QCOMPARE(dlg.ShowModal(), 1);
    QCOMPARE(rowsShown, 3);
    QVERIFY(chooserFocused);
    QCOMPARE(dlg.GetArguments(), QStringLiteral("1,b"));
    QCOMPARE(dlg.GetOutParamDeclarations(), QStringLiteral("b VARCHAR2(32767):='z';"));
}

void TestParametersDlg::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("inEditor");
    QTest::addColumn<int>("result");
    QTest::newRow("enter in a row") << int(Qt::Key_Return) << true << 1;
    QTest::newRow("keypad enter in a row") << int(Qt::Key_Enter) << true << 1;
    QTest::newRow("escape in a row") << int(Qt::Key_Escape) << true << 2;
    QTest::newRow("enter on the form") << int(Qt::Key_Return) << false << 1;
    QTest::newRow("escape on the form") << int(Qt::Key_Escape) << false << 2;
}

void TestParametersDlg::keys()
{
    QFETCH(int, key);
    QFETCH(bool, inEditor);
    QFETCH(int, result);
    TParametersDialog dlg;
    dlg.DatabaseKind = DatabaseKind::MySQL;
    dlg.SetParameterList(QStringLiteral("a int"));
    int answered = -1;
    WhenShown<TParametersDialog>([&](TParametersDialog *Shown) {
        QWidget *target = Shown;
        if (inEditor)
            target = static_cast<QComboBox *>(Shown->Editors[0])->lineEdit();
        QTest::keyClick(target, Qt::Key(key));
    });
    answered = dlg.ShowModal();
    QCOMPARE(answered, result);
}

QTEST_MAIN(TestParametersDlg)
#include "tst_parametersdlg.moc"
