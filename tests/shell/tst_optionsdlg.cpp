// The options dialog: its tree and pages, saving only edited pages, and a library path set
// for PostgreSQL being the one the next connection loads.

#include "../support/errorboxes.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "../support/testsupport.h"
#include "controls/FileNameEdit.h"
#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/connectionconfig.h"
#include "core/mconnection.h"
#include "shell/dialogs/optionsdlg.h"
#include "shell/dialogs/postgresqlconnectiondlg.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace
{
// Walks down from the top level one text at a time, so {"PostgreSQL", "Library"} first finds the
// PostgreSQL root and then its Library child. Texts must match exactly, and the first of several
// equal siblings wins. An empty path or a missing step gives nullptr.
QTreeWidgetItem *treeNode(QTreeWidget *Tree, const QStringList &Path)
{
    QTreeWidgetItem *node = nullptr;
    for (const QString &text : Path) {
        // A null node stands for the invisible root, whose children are reached through the tree
        // itself rather than through an item.
        const int count = node ? node->childCount() : Tree->topLevelItemCount();
        QTreeWidgetItem *found = nullptr;
        for (int i = 0; i < count && !found; ++i) {
            QTreeWidgetItem *c = node ? node->child(i) : Tree->topLevelItem(i);
            if (c->text(0) == text)
                found = c;
        }
        node = found;
        if (!node)
            return nullptr;
    }
    return node;
}

// The visible page and how many pages are visible.
QPair<TOptionFrame *, int> visiblePages(const TOptionsDialog &Dialog)
{
    int visible = 0;
    // isHidden looks at the page's own state. isVisible would also need the dialog to be on
    // screen, and would report no pages for a dialog that was only constructed.
    for (TOptionFrame *page : Dialog.Frames)
        visible += page->isHidden() ? 0 : 1;
    return {Dialog.VisiblePage(), visible};
}

// The installed PostgreSQL client library, empty when none is found.
QString installedLibpq()
{
    for (const char *folder : {"/usr/lib/x86_64-linux-gnu", "/usr/lib64", "/usr/lib"}) {
        const QFileInfo info(QString::fromLatin1(folder) + QStringLiteral("/libpq.so.5"));
        // The first folder that has the library wins. The canonical path follows symbolic links,
        // so the caller gets the real file behind libpq.so.5.
        if (info.exists())
            return info.canonicalFilePath();
    }
    return QString();
}

// Tells whether a file is mapped into this process, by searching the kernel's list of mappings for
// its path. This works on Linux only, and an unreadable list also gives false. Pass a full path,
// since the match is a plain substring search.
bool processMaps(const QString &File)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(File.toUtf8());
}
} // namespace

// The tests depend on starting without stored options: one expects no config.xml at all, and
// others expect defaults such as "mysql" and "sqlplus". A test that needs a stored value sets it
// itself.
class TestOptionsDlg : public AppSettingsTest
{
    Q_OBJECT
private slots:
    void tree()
    {
        TOptionsDialog dialog;
        QStringList kinds;
        for (int i = 0; i < dialog.OptionsTree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *kind = dialog.OptionsTree->topLevelItem(i);
            kinds.append(kind->text(0));
            QVERIFY(kind->isExpanded());
            QCOMPARE(kind->childCount(), 2);
            QCOMPARE(kind->child(0)->text(0), QStringLiteral("Library"));
            QCOMPARE(kind->child(1)->text(0), QStringLiteral("Console"));
        }
        // Sybase and SQL Server have no page here.
        QCOMPARE(kinds, (QStringList{"MySQL", "Oracle", "PostgreSQL", "Firebird", "SQLite"}));
        // Five kinds with a library page and a console page each make ten frames. The cast is
        // there because QCOMPARE wants both sides to have the same type.
        QCOMPARE(dialog.Frames.size(), size_t(10));
        // Opening selects MySQL, which shows its library page.
        QCOMPARE(dialog.NodePage(), 1);
        const auto [page, visible] = visiblePages(dialog);
        QCOMPARE(visible, 1);
        QVERIFY(dynamic_cast<TOptionMySQLLibraryFrame *>(page));
    }

    // Page numbers are not positions in Frames. The Firebird library is page 6 but Frames[3], and
    // the SQLite console is page 14 but Frames[9]. Rows whose path is only a kind check that
    // selecting the kind itself shows its library page.
    void pages_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("group");
        QTest::newRow("oracle") << QStringList{"Oracle"} << 2 << "Oracle Library:";
        QTest::newRow("oracle console")
            << QStringList{"Oracle", "Console"} << 9 << "Oracle Console:";
        QTest::newRow("postgresql library")
            << QStringList{"PostgreSQL", "Library"} << 3 << "PostgreSQL Library:";
        QTest::newRow("firebird") << QStringList{"Firebird"} << 6 << "Firebird Library:";
        QTest::newRow("firebird console")
            << QStringList{"Firebird", "Console"} << 13 << "Firebird Console:";
        QTest::newRow("sqlite console")
            << QStringList{"SQLite", "Console"} << 14 << "SQLite Console:";
    }
    void pages()
    {
        QFETCH(QStringList, path);
        QFETCH(int, number);
        QFETCH(QString, group);
        TOptionsDialog dialog;
        dialog.OptionsTree->setCurrentItem(treeNode(dialog.OptionsTree, path));
        QCOMPARE(dialog.NodePage(), number);
        const auto [page, visible] = visiblePages(dialog);
        QCOMPARE(visible, 1);
        // This has to come before the typeid below, which throws std::bad_typeid when given a
        // dereferenced null pointer.
        QVERIFY(page);
        // typeid on the dereferenced page yields its most derived class, so a page of the right
        // base but the wrong kind fails here.
        QCOMPARE(typeid(*page), *TOptionsDialog::PageClass(number));
        QCOMPARE(page->findChild<QGroupBox *>()->title(), group);
        // Numbers that name no page change nothing.
        for (const int none : {0, 11, 12, 15, -1}) {
            dialog.ShowPage(none);
            QCOMPARE(dialog.VisiblePage(), page);
        }
    }

    void okWithoutEditsWritesNothing()
    {
        {
            // The answer must exist before ShowOptionsDialog, which runs the dialog modally; the
            // click on OK from inside the callback is what lets that call return.
            ModalAnswer<TOptionsDialog> answer([](TOptionsDialog *d) { d->OKBtn->click(); });
            QVERIFY(ShowOptionsDialog());
            QCOMPARE(answer.Shown, 1);
        }
        // Flushing first makes the missing file meaningful: no change is still waiting in memory
        // to be written later.
        AppConfig->Flush();
        QVERIFY(!QFile::exists(m_settings->file(QStringLiteral("config.xml"))));
        // Console pages show the defaults of kinds with nothing stored, and store nothing.
        TOptionsDialog dialog;
        auto *mysql = dynamic_cast<TOptionMySQLConsoleFrame *>(dialog.Frames[5]);
        QVERIFY(mysql);
        QCOMPARE(mysql->ConsolePath(), QStringLiteral("mysql"));
        // Filling the edit with the default must not count as an edit, or OK would store "mysql"
        // as if the user had chosen it.
        QVERIFY(!mysql->Modified);
        dialog.OKBtnClick();
        AppConfig->Flush();
        QVERIFY(!QFile::exists(m_settings->file(QStringLiteral("config.xml"))));
    }

    // OK writes the edited pages only; Cancel discards; a cleared path is stored empty.
    void savesEditedPages()
    {
        // Gives Firebird a stored path, so that clearing it later is a real change and not an
        // empty field left empty.
        AppConfig->SetClientLibrary(DatabaseKind::Firebird, QStringLiteral("/old/libfbclient.so"));
        {
            TOptionsDialog dialog;
            auto *pg = dynamic_cast<TOptionPostgreSQLLibraryFrame *>(dialog.Frames[2]);
            auto *fb = dynamic_cast<TOptionFirebirdLibraryFrame *>(dialog.Frames[3]);
            auto *sqlite = dynamic_cast<TOptionSQLiteConsoleFrame *>(dialog.Frames[9]);
            QCOMPARE(fb->DriverPath(), QStringLiteral("/old/libfbclient.so"));
            // The blanks around the path are deliberate: the value read back after OK is expected
            // to be "/opt/libpq.so.5", without them.
            pg->DriverPathEdit->SetText(QStringLiteral("  /opt/libpq.so.5 "));
            fb->DriverPathEdit->SetText(QString());
            sqlite->ConsolePathEdit->SetText(QStringLiteral("/usr/bin/sqlcipher"));
            dialog.CancelBtn->click();
        }
        QCOMPARE(AppConfig->GetClientLibrary(DatabaseKind::PostgreSQL), QString());
        {
            // Repeats the same edits in a fresh dialog, so the only difference from the cancelled
            // round is the button.
            TOptionsDialog dialog;
            auto *pg = dynamic_cast<TOptionPostgreSQLLibraryFrame *>(dialog.Frames[2]);
            auto *fb = dynamic_cast<TOptionFirebirdLibraryFrame *>(dialog.Frames[3]);
            auto *sqlite = dynamic_cast<TOptionSQLiteConsoleFrame *>(dialog.Frames[9]);
            pg->DriverPathEdit->SetText(QStringLiteral("  /opt/libpq.so.5 "));
            fb->DriverPathEdit->SetText(QString());
            sqlite->ConsolePathEdit->SetText(QStringLiteral("/usr/bin/sqlcipher"));
            dialog.OKBtn->click();
            // OK resets the mark on a saved page. The page is still alive here because the dialog
            // is destroyed only at the end of this block.
            QVERIFY(!pg->Modified);
        }
        QCOMPARE(AppConfig->GetClientLibrary(DatabaseKind::PostgreSQL),
                 QStringLiteral("/opt/libpq.so.5"));
        QCOMPARE(AppConfig->GetClientLibrary(DatabaseKind::Firebird), QString());
        QCOMPARE(AppConfig->GetConsole(DatabaseKind::SQLite), QStringLiteral("/usr/bin/sqlcipher"));
        QCOMPARE(AppConfig->GetConsole(DatabaseKind::MySQL), QStringLiteral("mysql"));
        AppConfig->Flush();
        const QByteArray xml =
            TestSettingsFolder::read(m_settings->file(QStringLiteral("config.xml")));
        // The getter returns an empty string both for a path stored empty and for one never
        // stored, so the raw XML is read to tell them apart. Firebird must have an empty Library
        // attribute, while the untouched MySQL must have no element, although GetConsole still
        // answers "mysql" for it.
        QCOMPARE(TestSettingsFolder::rawAttributes(xml, {"Options", "Firebird"}),
                 QStringList{"Library="});
        QCOMPARE(TestSettingsFolder::rawAttributes(xml, {"Options", "MySQL"}),
                 QStringList{"<missing>"});
    }

    // A console program chosen in the file dialog must be executable.
    void consoleMustBeExecutable()
    {
        TempFolder temp;
        const QString text = temp.file(QStringLiteral("notes.txt"));
        // A newly written text file has no execute permission, which is what makes it a bad choice
        // for a console program.
        TestSettingsFolder::write(text, "x");
        TOptionsDialog dialog;
        auto *console = dynamic_cast<TOptionConsoleFrame *>(dialog.Frames[6]);
        ErrorBoxes boxes;
        // A refused file gives one error box and leaves both the old path and the unmodified
        // state, so a later OK would not store it.
        console->ConsolePathEdit->AcceptFileName(text);
        QCOMPARE(boxes.Texts.size(), 1);
        QCOMPARE(console->ConsolePath(), QStringLiteral("sqlplus"));
        QVERIFY(!console->Modified);
        console->ConsolePathEdit->AcceptFileName(QStringLiteral("/bin/sh"));
        QCOMPARE(console->ConsolePath(), QStringLiteral("/bin/sh"));
        QVERIFY(console->Modified);
    }

    // The path set for PostgreSQL is the file the next connection loads: a copy of the client
    // library under a name of its own shows up in the process once a profile connects, and
    // a path that does not load fails the connection and the dialog's test.
    void libraryPathUsedByNextConnection()
    {
        QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
        const QString libpq = installedLibpq();
        if (libpq.isEmpty())
            QSKIP("no libpq.so.5 installed");
        TempFolder temp;
        const QString copy = temp.file(QStringLiteral("libpq-options-copy.so.5"));
        QVERIFY(QFile::copy(libpq, copy));
        // The baseline for the check after connecting: the copy is not mapped yet, so finding it
        // later shows that connecting loaded it. The copy's own path also keeps it apart from an
        // installed libpq that may already be loaded.
        QVERIFY(!processMaps(copy));
        setPostgreSQLLibrary(copy);
        {
            TConnectionConfig config;
            config.SetCount(1);
            config.SetName(0, QStringLiteral("pg"));
            config.SetProtocol(0, QStringLiteral("postgresql"));
            config.SetHostName(0, live.host);
            config.SetPort(0, live.port);
            config.SetUser(0, live.user);
            config.SetSavePassword(0, true);
            config.SetPassword(0, live.password);
            config.SetDatabase(0, live.database);
        }
        {
            TMainForm form;
            QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("pg"), form.ObjectsTree);
            // The path is already settled on the profile's connection before anything connects.
            QCOMPARE(GetNodeData(node)->Connection()->LibraryLocation(), copy);
            ErrorBoxes boxes;
            // Expanding the profile's node is what opens the connection and so loads the library.
            QVERIFY(form.ExpandNode(node, true));
            // Comparing with an empty list, rather than checking the size, prints the unexpected
            // messages when this fails.
            QCOMPARE(boxes.Texts, QStringList());
            QVERIFY(processMaps(copy));
        }

        // The file is never created, so loading it has to fail. The new form below builds its
        // connection after the path has changed.
        const QString missing = temp.file(QStringLiteral("libpq-missing.so.5"));
        setPostgreSQLLibrary(missing);
        TMainForm form;
        QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("pg"), form.ObjectsTree);
        ErrorBoxes boxes;
        QVERIFY(!form.ExpandNode(node, true));
        QCOMPARE(boxes.Texts.size(), 1);
        // The message must name the path that failed, so the user can see which setting to
        // correct.
        QVERIFY2(boxes.Texts[0].contains(missing), qPrintable(boxes.Texts[0]));
        TPostgreSQLConnectionDialog dialog;
        // The connection dialog has no profile loaded here, yet the connection it builds must take
        // the same path from the options.
        QCOMPARE(dialog.BuildConnection()->LibraryLocation(), missing);
    }

private:
    // Sets the PostgreSQL library path through the dialog.
    static void setPostgreSQLLibrary(const QString &Path)
    {
        // Capturing Path by reference is fine because the callback runs inside ShowOptionsDialog,
        // before this function returns.
        ModalAnswer<TOptionsDialog> answer([&Path](TOptionsDialog *d) {
            d->OptionsTree->setCurrentItem(treeNode(d->OptionsTree, {"PostgreSQL", "Library"}));
            auto *page = dynamic_cast<TOptionLibraryFrame *>(d->VisiblePage());
            // A failed QVERIFY returns from the lambda only, not from the test that called this
            // helper.
            QVERIFY(page);
            page->DriverPathEdit->SetText(Path);
            d->OKBtn->click();
        });
        QVERIFY(ShowOptionsDialog());
    }
};

// Supplies a main that creates the application object the widgets need and runs the private slots
// as tests, with pages_data feeding its rows to pages. The moc include below is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestOptionsDlg)
#include "tst_optionsdlg.moc"
