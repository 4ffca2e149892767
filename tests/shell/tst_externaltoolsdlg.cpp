/*
 * Drives the external tools list, its tool properties dialog and the about box as real widgets and
 * checks what the user would see. Cases set widget contents directly, call the handler that
 * reacts, and then compare; IdleTimerTimer() has to run between changing a field and reading an
 * enabled state that depends on it. Where a modal box opens, its answer is registered first,
 * because the opening call returns only once the box has closed. Table-driven cases split into a
 * _data() slot that declares columns and rows and a slot of the same name that fetches them, so
 * column names and types must match in both.
 */
#include "../support/modalanswers.h"
#include "../support/testsupport.h"
#include "controls/FileNameEdit.h"
#include "shell/dialogs/aboutdlg.h"
#include "shell/dialogs/externaltoolsdlg.h"
#include "shell/mainfrm.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

class TestExternalToolsDlg : public QObject
{
    Q_OBJECT
private slots:
    void opensEmptyWithOnlyAddAndClose()
    {
        TExternalToolsDialog dialog;
        // Calling the timer's handler directly makes the button states current without running an
        // event loop, so the result does not depend on timing.
        dialog.IdleTimerTimer();
        QCOMPARE(dialog.ToolsListView->topLevelItemCount(), 0);
        QCOMPARE(dialog.windowTitle(), QString("External Tools"));
        QVERIFY(dialog.AddBtn->isEnabled());
        QVERIFY(dialog.CloseBtn->isEnabled());
        // The object name goes into the failure message, since one shared check would not
        // otherwise tell which of the four buttons was wrong.
        for (QPushButton *button :
             {dialog.DeleteBtn, dialog.EditBtn, dialog.MoveUpBtn, dialog.MoveDownBtn})
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    }

    // Up and Down follow the selected row's place; moving keeps the moved tool selected.
    void rowButtonsAndMoves_data()
    {
        // upEnabled and downEnabled describe the buttons before the action, while after and
        // selectedAfter describe the list once it has run.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("upEnabled");
        QTest::addColumn<bool>("downEnabled");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("selectedAfter");
        const QStringList same{"a", "b", "c"};
        // Row 0 has nothing above it, so Up is off. Moving "a" down one place gives b, a, c, and
        // the selection follows it to row 1.
        QTest::newRow("first down")
            << 0 << "MoveDownBtn" << false << true << QStringList{"b", "a", "c"} << 1;
        QTest::newRow("middle up")
            << 1 << "MoveUpBtn" << true << true << QStringList{"b", "a", "c"} << 0;
        QTest::newRow("last up") << 2 << "MoveUpBtn" << true << false << QStringList{"a", "c", "b"}
                                 << 1;
        // Down is disabled on the last row, but its handler is still called, so the handler itself
        // has to leave both order and selection alone.
        QTest::newRow("last down does nothing") << 2 << "MoveDownBtn" << true << false << same << 2;
        // A selectedAfter of -1 skips the selection check, so this row fixes nothing about which
        // tool is selected after a deletion.
        QTest::newRow("delete middle")
            << 1 << "DeleteBtn" << true << true << QStringList{"a", "c"} << -1;
    }
    void rowButtonsAndMoves()
    {
        QFETCH(int, row);
        QFETCH(QString, button);
        QFETCH(bool, upEnabled);
        QFETCH(bool, downEnabled);
        QFETCH(QStringList, after);
        QFETCH(int, selectedAfter);
        TExternalToolsDialog dialog;
        // The second column is "F" plus the title, giving Fa, Fb and Fc, so the check after a move
        // can work out the expected value from the first column alone. The tree widget owns the
        // items.
        for (const char *title : {"a", "b", "c"})
            new QTreeWidgetItem(dialog.ToolsListView,
                                {QString::fromLatin1(title), QStringLiteral("F") + title});
        // The row has to be current before the idle handler runs, because the button states are
        // worked out from it.
        dialog.ToolsListView->setCurrentItem(dialog.ToolsListView->topLevelItem(row));
        dialog.IdleTimerTimer();
        QVERIFY(dialog.DeleteBtn->isEnabled());
        QVERIFY(dialog.EditBtn->isEnabled());
        QCOMPARE(dialog.MoveUpBtn->isEnabled(), upEnabled);
        QCOMPARE(dialog.MoveDownBtn->isEnabled(), downEnabled);
        // The handlers are called directly instead of through click(), which does nothing on a
        // disabled button and would never reach the handler in the "last down does nothing" row.
        if (button == "MoveDownBtn")
            dialog.MoveDownBtnClick();
        else if (button == "MoveUpBtn")
            dialog.MoveUpBtnClick();
        else
            dialog.DeleteBtnClick();
        QStringList titles;
        for (int i = 0; i < dialog.ToolsListView->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = dialog.ToolsListView->topLevelItem(i);
            titles << item->text(0);
            // Both columns travel with the tool.
            QCOMPARE(item->text(1), "F" + item->text(0));
        }
        QCOMPARE(titles, after);
        if (selectedAfter >= 0) {
            const QList<QTreeWidgetItem *> selected = dialog.ToolsListView->selectedItems();
            QCOMPARE(selected.size(), 1);
            QCOMPARE(dialog.ToolsListView->indexOfTopLevelItem(selected[0]), selectedAfter);
        }
    }

    // Add and Edit show the properties dialog and take nothing from it: the list stays empty.
    void propertiesHandNothingBack()
    {
        TExternalToolsDialog dialog;
        // The answer must exist before Add is clicked, as the click stays inside the modal dialog
        // until this function closes it.
        ModalAnswer<TExternalToolPropertiesDialog> answer([](TExternalToolPropertiesDialog *P) {
            P->SetTitle("dump");
            P->ProgramFileNameEdit->SetFileName("/usr/bin/pg_dump");
            // OK becomes enabled only when the idle handler has seen both fields filled. Clicking
            // it while disabled would have no effect and the dialog would stay open.
            P->IdleTimerTimer();
            QVERIFY(P->OKBtn->isEnabled());
            P->OKBtn->click();
        });
        dialog.AddBtn->click();
        // Without this count the next check would also pass if Add had opened no dialog at all.
        QCOMPARE(answer.Shown, 1);
        QCOMPARE(dialog.ToolsListView->topLevelItemCount(), 0);
    }

    // The typed column is the title present before a program is picked, and title is the one
    // expected afterwards. The file's base name is used only when the typed title is blank.
    void programNamesTheTool_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        // Backslashes have to count as separators on every platform the test runs on, so that the
        // folder part is dropped here too.
        QTest::newRow("windows path") << ""
                                      << "C:\\tools\\dump.exe"
                                      << "dump";
        QTest::newRow("unix path") << ""
                                   << "/usr/local/bin/pg_dump"
                                   << "pg_dump";
        // Only the text after the final dot is removed: backup.tar.gz becomes backup.tar, not
        // backup.
        QTest::newRow("last extension only") << ""
                                             << "/opt/x/backup.tar.gz"
                                             << "backup.tar";
        QTest::newRow("typed title stays") << "Backup"
                                           << "C:\\tools\\dump.exe"
                                           << "Backup";
        QTest::newRow("blank title is empty") << "   "
                                              << "/bin/ls"
                                              << "ls";
    }
    void programNamesTheTool()
    {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        QFETCH(QString, title);
        TExternalToolPropertiesDialog dialog;
        dialog.SetTitle(typed);
        // The title has to be in place before the file is accepted, since that is the moment when
        // the dialog decides whether to fill it in.
        dialog.ProgramFileNameEdit->AcceptFileName(file);
        QCOMPARE(dialog.Title(), title);
        QCOMPARE(dialog.ProgramName(), file);
    }

    // OK needs a title and a program; Insert a chosen macro.
    void propertiesEnabling_data()
    {
        // The macro column is an index into the macro list, with -1 for no selection.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("macro");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("insert");
        QTest::newRow("empty") << ""
                               << "" << -1 << false << false;
        // A program of one space counts as missing, so OK stays off. Insert depends on the macro
        // selection alone and is on, as row 0 is chosen.
        QTest::newRow("title only") << "t"
                                    << " " << 0 << false << true;
        QTest::newRow("program only") << "  "
                                      << "/bin/ls" << -1 << false << false;
        // Index 4 is the last of the five macros, so the end of the list enables Insert as well as
        // its start.
        QTest::newRow("both") << "t"
                              << "/bin/ls" << 4 << true << true;
    }
    void propertiesEnabling()
    {
        QFETCH(QString, title);
        QFETCH(QString, program);
        QFETCH(int, macro);
        QFETCH(bool, ok);
        QFETCH(bool, insert);
        TExternalToolPropertiesDialog dialog;
        // Both buttons must already be off straight after construction, before the idle handler
        // has run once.
        QVERIFY(!dialog.OKBtn->isEnabled());
        QVERIFY(!dialog.InsertMacroBtn->isEnabled());
        dialog.SetTitle(title);
        dialog.ProgramFileNameEdit->SetFileName(program);
        if (macro >= 0)
            dialog.MacrosListView->setCurrentItem(dialog.MacrosListView->topLevelItem(macro));
        dialog.IdleTimerTimer();
        QCOMPARE(dialog.OKBtn->isEnabled(), ok);
        QCOMPARE(dialog.InsertMacroBtn->isEnabled(), insert);
    }

    void macrosAppendToTrimmedParameters()
    {
        TExternalToolPropertiesDialog dialog;
        QStringList names;
        for (int i = 0; i < dialog.MacrosListView->topLevelItemCount(); ++i)
            names << dialog.MacrosListView->topLevelItem(i)->text(0);
        // The order matters below, where rows 0 and 2 are picked by index and expected to be {UID}
        // and {DB}.
        QCOMPARE(names, QStringList({"{UID}", "{PWD}", "{DB}", "{SCHEMA}", "{OBJ}"}));
        // Outer spaces are dropped and the macro is added with no separator, so "  -u " and {UID}
        // give "-u{UID}".
        dialog.SetParameters("  -u ");
        dialog.MacrosListView->setCurrentItem(dialog.MacrosListView->topLevelItem(0));
        dialog.InsertMacroBtnClick();
        QCOMPARE(dialog.Parameters(), QString("-u{UID}"));
        dialog.SetParameters("");
        dialog.MacrosListView->setCurrentItem(dialog.MacrosListView->topLevelItem(2));
        dialog.InsertMacroBtnClick();
        // A double click inserts just as the button does, so the one selected macro ends up in the
        // text twice.
        dialog.MacrosListViewDblClick();
        QCOMPARE(dialog.Parameters(), QString("{DB}{DB}"));
    }

    // The about box names the window as it is captioned when the box is made.
    void aboutNamesTheWindow()
    {
        TMainForm form;
        MainForm = &form;
        form.setWindowTitle("Quornell - renamed");
        TAboutDialog box(&form, QString());
        QCOMPARE(box.AppNameLabel->text(), QString("Quornell - renamed"));
        QCOMPARE(box.btnOK->text(), QString("Close"));
        // The form lives on this stack frame, so the global pointer must not outlast it and reach
        // the later about box cases.
        MainForm = nullptr;
    }

    // The link shows only with a configured site; a click opens exactly that address.
    void aboutLinkOnlyWithWebSite_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QList<QUrl>>("opened");
        QTest::newRow("none configured") << "" << QList<QUrl>();
        QTest::newRow("configured")
            << "https://quornell.example.org" << QList<QUrl>{QUrl("https://quornell.example.org")};
    }
    void aboutLinkOnlyWithWebSite()
    {
        QFETCH(QString, site);
        QFETCH(QList<QUrl>, opened);
        // Has to be in place before the label is clicked, as it collects the https addresses
        // opened from then on.
        UrlCatcher https({"https"});
        TAboutDialog box(nullptr, site);
        // isVisible() is false for a child of a window that is not shown, so without this the
        // configured row would fail.
        box.show();
        QCOMPARE(box.URLLabel->isVisible(), !site.isEmpty());
        QCOMPARE(box.ContactLabel->isVisible(), !site.isEmpty());
        // The handler runs even when the label is hidden; with no site it must then open nothing,
        // and the expected list is empty.
        box.URLLabelClick();
        QCOMPARE(https.Opened, opened);
    }

    void aboutResultByHowItClosed_data()
    {
        QTest::addColumn<bool>("button");
        QTest::newRow("Close button") << true;
        QTest::newRow("window closed") << false;
    }
    void aboutResultByHowItClosed()
    {
        QFETCH(bool, button);
        WhenShown<TAboutDialog>([button](TAboutDialog *Box) {
            if (button)
                Box->btnOK->click();
            else
                Box->close();
        });
        // The button flag doubles as the expected result: true when the Close button ended the
        // box, false when the window was simply closed.
        QCOMPARE(ShowAboutDialog(nullptr), button);
    }
};

// Widgets need a QApplication, which this macro creates. The moc include below it is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestExternalToolsDlg)
#include "tst_externaltoolsdlg.moc"
