/*
 * Drives the dialogs for adding and managing bookmarks against a small tree of objects, and
 * compares what the widgets show with what BookmarksConfig holds. Each test starts from new
 * settings and a new tree built in init, with one table and one view to point bookmarks at. The
 * add dialog runs modally, so its answer is set up before the call that shows it. The manage
 * dialog is built and driven directly, and IdleTimerTimer is called by hand before a test reads
 * which controls are enabled.
 */
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "controls/MListView.h"
#include "objecttree.h"
#include "shell/bookmarksconfig.h"
#include "shell/dialogs/bookmarkdlgs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

class TestBookmarkDlgs : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The settings come before the tree and go after it, so the tree and its form live wholly
        // within this test's settings.
        m_settings = std::make_unique<TestWindowSettings>();
        QVERIFY(m_settings->LoadError.isEmpty());
        m_tree = std::make_unique<ObjectTree>();
        // BookmarksConfig is not owned by this class and the tree is new for each test, so it has
        // to be pointed at the new one here. FindNode searches that tree.
        BookmarksConfig->SetTreeView(m_tree->Form.ObjectsTree);
        m_tree->Connection("my", "mysql");
        // The types belong to the parts after the connection: Databases, shop, Tables and orders
        // get Databases, Database, Tables and Table in that order.
        m_tree->Path("my/Databases/shop/Tables/orders",
                     {ItemType::Databases, ItemType::Database, ItemType::Tables, ItemType::Table});
        m_tree->Path("my/Databases/shop/Views/v1",
                     {ItemType::Databases, ItemType::Database, ItemType::Views, ItemType::View});
    }
    void cleanup()
    {
        m_tree.reset();
        m_settings.reset();
    }

    void operateTexts_data()
    {
        // The text is matched after trimming and by exact case. Whatever does not match, such as
        // "design" or an empty text, gets code 3, Select.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("design") << "Design" << 0;
        QTest::newRow("open, blanks and tabs around") << " \tOpen  " << 1;
        QTest::newRow("execute") << "Execute" << 2;
        QTest::newRow("select") << "Select" << 3;
        QTest::newRow("other case") << "design" << 3;
        QTest::newRow("empty") << "" << 3;
    }
    void operateTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(BookmarkOperateCode(text), code);
        // The way back gives the plain word: " \tOpen  " becomes 1, and 1 becomes "Open". The code
        // is also the index into this list, so rows must stay within 0 to 3.
        QCOMPARE(BookmarkOperateText(code),
                 QStringList({"Design", "Open", "Execute", "Select"})[code]);
    }

    void operateTextOfOtherCodes()
    {
        for (int code : {-1, 4, 99})
            QCOMPARE(BookmarkOperateText(code), QString("Select"));
    }

    // The proposal for a table; confirming appends it last with what the user chose.
    void addProposesAndAppends()
    {
        // One bookmark already exists, so the new one must land at index 1. With an empty list,
        // appending could not be told from overwriting index 0.
        BookmarksConfig->SetCount(1);
        BookmarksConfig->SetName(0, "first");
        QTreeWidgetItem *orders = m_tree->Node("my/Databases/shop/Tables/orders");
        // The function runs while ShowBookmarkAddDialog blocks in its modal loop, so it must be in
        // place before that call. Its click on OK is what lets the call return.
        ModalAnswer<TBookmarkAddDialog> answer([](TBookmarkAddDialog *D) {
            QCOMPARE(D->GetName(), QString("orders@my"));
            QCOMPARE(D->GetLocation(), QString("my\\Databases\\shop\\Tables\\orders"));
            QCOMPARE(D->OperateComboBox->currentText(), QString("Select"));
            QVERIFY(D->OKBtn->isEnabled());
            QVERIFY(D->LocaltionEdit->isReadOnly());
            // The blanks around the name are there to be trimmed: the stored name is checked below
            // as "all orders".
            D->NameEdit->setText("  all orders ");
            D->SetOperate(1);
            D->OKBtn->click();
        });
        QVERIFY(ShowBookmarkAddDialog(orders));
        QCOMPARE(answer.Shown, 1);
        QCOMPARE(BookmarksConfig->GetCount(), 2);
        QCOMPARE(BookmarksConfig->GetName(1), QString("all orders"));
        QCOMPARE(BookmarksConfig->GetOperate(1), 1);
        QCOMPARE(BookmarksConfig->GetItemType(1), int(ItemType::Table));
        // The stored location has to lead back to the very tree item the dialog was opened for.
        QCOMPARE(BookmarksConfig->FindNode(1), orders);
        QCOMPARE(BookmarksConfig->GetName(0), QString("first"));
    }

    // Blank names keep OK disabled; Cancel adds nothing; no node shows no dialog.
    void addRefusesBlankNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("control characters") << "\t\n" << false;
        QTest::newRow("a name") << " x " << true;
    }
    void addRefusesBlankNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        TBookmarkAddDialog dialog;
        // The node supplies a location, so at first the name alone decides whether OK is enabled.
        dialog.SetNode(m_tree->Node("my/Databases/shop/Views/v1"));
        dialog.NameEdit->setText(name);
        QCOMPARE(dialog.OKBtn->isEnabled(), ok);
        // A node without location keeps OK off whatever the name.
        dialog.SetLocation("  ");
        QVERIFY(!dialog.OKBtn->isEnabled());
    }

    void addCancelledOrWithoutNode()
    {
        // This call comes before the answer exists, because no dialog may open for it. The count
        // of 1 below therefore belongs to the second call.
        QVERIFY(!ShowBookmarkAddDialog(nullptr));
        ModalAnswer<TBookmarkAddDialog> answer(
            [](TBookmarkAddDialog *D) { D->CancelBtn->click(); });
        QVERIFY(!ShowBookmarkAddDialog(m_tree->Node("my/Databases/shop")));
        QCOMPARE(answer.Shown, 1);
        QCOMPARE(BookmarksConfig->GetCount(), 0);
    }

    // Typing renames the bookmark and its list item at each keystroke; the operation is kept.
    void manageRenamesAndRetargets()
    {
        addBookmarks({"a", "b", "c"});
        TBookmarksManageDialog dialog;
        QCOMPARE(listTexts(dialog), QStringList({"a", "b", "c"}));
        // Nothing is selected yet, so this tick must leave the edit and the Delete button
        // disabled.
        dialog.IdleTimerTimer();
        QVERIFY(!dialog.NameEdit->isEnabled());
        QVERIFY(!dialog.DeleteBtn->isEnabled());
        // Selecting fills the controls at once, as the next three checks show before any tick.
        // Their enabled state is brought up to date by the tick that follows, and a disabled edit
        // would ignore the key typed after it.
        dialog.BookmarksListView->setCurrentItem(dialog.BookmarksListView->topLevelItem(1));
        QCOMPARE(dialog.NameEdit->text(), QString("b"));
        QCOMPARE(dialog.LocaltionEdit->text(), QString("my\\Databases\\shop\\Tables\\orders"));
        QCOMPARE(dialog.OperateComboBox->currentText(), QString("Open"));
        dialog.IdleTimerTimer();
        QVERIFY(dialog.NameEdit->isEnabled());
        QTest::keyClicks(dialog.NameEdit, "2");
        QCOMPARE(BookmarksConfig->GetName(1), QString("b2"));
        QCOMPARE(dialog.BookmarksListView->topLevelItem(1)->text(0), QString("b2"));
        dialog.NameEdit->clear();
        // An empty name is stored here, although the add dialog refuses one.
        QCOMPARE(BookmarksConfig->GetName(1), QString());
        dialog.OperateComboBox->setCurrentText("Execute");
        QCOMPARE(BookmarksConfig->GetOperate(1), 2);
        // Selecting another bookmark fills the controls without writing anything.
        dialog.BookmarksListView->setCurrentItem(dialog.BookmarksListView->topLevelItem(0));
        // The controls last held an empty name and Execute. If filling them for bookmark 0 counted
        // as an edit, values would be written to the wrong bookmark, so both bookmarks are
        // checked.
        QCOMPARE(BookmarksConfig->GetName(0), QString("a"));
        QCOMPARE(BookmarksConfig->GetOperate(0), 1);
        QCOMPARE(BookmarksConfig->GetOperate(1), 2);
    }

    void manageMoves_data()
    {
        // The two enabled columns describe the buttons before the move. For "first down", index 0
        // has no way up but a way down; afterwards the order is b, a, c and the selection has
        // followed a to index 1.
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("upEnabled");
        QTest::addColumn<bool>("downEnabled");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("first down")
            << 0 << true << false << true << QStringList{"b", "a", "c"} << 1;
        QTest::newRow("last up") << 2 << false << true << false << QStringList{"a", "c", "b"} << 1;
        QTest::newRow("first up does nothing")
            << 0 << false << false << true << QStringList{"a", "b", "c"} << 0;
        QTest::newRow("last down does nothing")
            << 2 << true << true << false << QStringList{"a", "b", "c"} << 2;
    }
    void manageMoves()
    {
        QFETCH(int, selected);
        QFETCH(bool, down);
        QFETCH(bool, upEnabled);
        QFETCH(bool, downEnabled);
        QFETCH(QStringList, after);
        QFETCH(int, selectedAfter);
        addBookmarks({"a", "b", "c"});
        TBookmarksManageDialog dialog;
        dialog.BookmarksListView->setCurrentItem(dialog.BookmarksListView->topLevelItem(selected));
        dialog.IdleTimerTimer();
        QCOMPARE(dialog.MoveUpBtn->isEnabled(), upEnabled);
        QCOMPARE(dialog.MoveDownBtn->isEnabled(), downEnabled);
        // The handlers are called directly because click() does nothing on a disabled button. The
        // "does nothing" rows thus reach the handler and test its own check of the ends.
        if (down)
            dialog.MoveDownBtnClick();
        else
            dialog.MoveUpBtnClick();
        QCOMPARE(listTexts(dialog), after);
        // The list widget and the stored bookmarks are separate, and a move has to reorder both
        // alike.
        QStringList stored;
        for (int i = 0; i < BookmarksConfig->GetCount(); ++i)
            stored << BookmarksConfig->GetName(i);
        QCOMPARE(stored, after);
        QCOMPARE(dialog.SelectedIndex(), selectedAfter);
        QCOMPARE(dialog.NameEdit->text(), after[selectedAfter]);
    }

    void manageDeleteAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("yes") << int(QMessageBox::Yes) << QStringList{"a", "c"};
        QTest::newRow("no") << int(QMessageBox::No) << QStringList{"a", "b", "c"};
    }
    void manageDeleteAsks()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, after);
        addBookmarks({"a", "b", "c"});
        TBookmarksManageDialog dialog;
        dialog.BookmarksListView->setCurrentItem(dialog.BookmarksListView->topLevelItem(1));
        dialog.IdleTimerTimer();
        // The message box opens inside the click, so its answer must be waiting beforehand.
        MessageAnswers answers({QMessageBox::StandardButton(answer)});
        dialog.DeleteBtn->click();
        QCOMPARE(answers.Texts, QStringList{"Are you sure to delete bookmark \"b\"?"});
        QCOMPARE(answers.Titles, QStringList{"Confirm"});
        QCOMPARE(listTexts(dialog), after);
        QCOMPARE(BookmarksConfig->GetCount(), int(after.size()));
        // The last bookmark is c either way: at index 1 once b is deleted, at index 2 when the
        // user says No.
        QCOMPARE(BookmarksConfig->GetName(int(after.size()) - 1), QString("c"));
    }

private:
    // Bookmarks for the orders table, operation Open, named in order.
    void addBookmarks(const QStringList &Names)
    {
        QTreeWidgetItem *orders = m_tree->Node("my/Databases/shop/Tables/orders");
        for (int i = 0; i < Names.size(); ++i) {
            // Writing the node also sets a name taken from it, so the wanted name and operation
            // have to be set afterwards.
            BookmarksConfig->WriteNode(i, orders);
            BookmarksConfig->SetName(i, Names[i]);
            BookmarksConfig->SetOperate(i, 1);
        }
        BookmarksConfig->SetCount(int(Names.size()));
    }

    static QStringList listTexts(const TBookmarksManageDialog &Dialog)
    {
        QStringList texts;
        for (int i = 0; i < Dialog.BookmarksListView->topLevelItemCount(); ++i)
            texts << Dialog.BookmarksListView->topLevelItem(i)->text(0);
        return texts;
    }

    // Members are destroyed in reverse order, so even without cleanup the tree goes before the
    // settings. Keep this order.
    std::unique_ptr<TestWindowSettings> m_settings;
    std::unique_ptr<ObjectTree> m_tree;
};

QTEST_MAIN(TestBookmarkDlgs)
#include "tst_bookmarkdlgs.moc"
