#include "../shell/pagefixture.h"
#include "../support/settingsfiles.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MListView.h"
#include "controls/MSplitter.h"
#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/connectionconfig.h"
#include "platform/dataset/field.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/objectslistfrm.h"

#include <QPointer>
#include <QSplitter>
#include <QTimer>
#include <QtTest>
#include <memory>

class TestMainForm : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_settings = std::make_unique<TestSettingsFolder>();
        QVERIFY(CreateAppConfig().isEmpty());
    }
    void cleanup()
    {
        ReleaseAppConfig();
        m_settings.reset();
    }

    void idleTimerRunsEvery100ms()
    {
        TMainForm form;
        QVERIFY(form.IdleTimer->isActive());
        QCOMPARE(form.IdleTimer->interval(), 100);
    }

    void layoutRoundTrip()
    {
        {
            TMainForm form;
            form.show();
            form.setGeometry(120, 90, 900, 600);
            form.ShowConnectionTree(false);
            form.SetIconStyle(2);
            QVERIFY(form.close());
        }
        QCOMPARE(AppConfig->GetShowConnectionTree(), false);
        QCOMPARE(AppConfig->GetViewIconStyle(), 2);
        const TBoundsRect b = AppConfig->GetMainWindowBounds();
        QCOMPARE(b.Left, 120);
        QCOMPARE(b.Top, 90);
        QCOMPARE(b.Right - b.Left, 900);
        QCOMPARE(b.Bottom - b.Top, 600);

        // Written to config.xml and read back at the next start.
        AppConfig->Flush();
        ReleaseAppConfig();
        QVERIFY(CreateAppConfig().isEmpty());
        TMainForm again;
        QCOMPARE(again.geometry(), QRect(120, 90, 900, 600));
        QVERIFY(!again.IsConnectionTreeShown());
        QCOMPARE(again.GetIconStyle(), 2);
    }

    void treeWidthFromSettings()
    {
        AppConfig->SetConnectionTreeWidth(300);
        TMainForm form;
        form.resize(900, 600);
        form.show();
        form.ShowConnectionTree(true);
        QCOMPARE(form.ConnectionsTreeSplitter->sizes().value(0), 300);
        // A window too narrow for the stored width gives the tree 38.2% of it.
        AppConfig->SetConnectionTreeWidth(500);
        form.resize(450, 400);
        QCOMPARE(form.TreeWidth(), int(450 * 0.382));
    }

    void closeVetoedByPage()
    {
        AppConfig->SetViewIconStyle(3);
        TMainForm form;
        form.show();
        QTabWidget *pages = form.RightPanelFrame->ObjectsPageControl;
        auto *first = new TestPage(pages);
        pages->addTab(first, QStringLiteral("first"));
        QPointer<TestPage> refusing = new TestPage(pages);
        pages->addTab(refusing, QStringLiteral("refusing"));
        refusing->Test()->AllowClose = false;
        QPointer<TestPage> last = new TestPage(pages);
        pages->addTab(last, QStringLiteral("last"));
        form.SetIconStyle(0);

        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        // Pages close from the last: the one after the refusing page is gone, the rest stay.
        QTRY_VERIFY(last.isNull());
        QVERIFY(!refusing.isNull());
        QCOMPARE(AppConfig->GetViewIconStyle(), 3);

        refusing->Test()->AllowClose = true;
        QVERIFY(form.close());
        QCOMPARE(AppConfig->GetViewIconStyle(), 0);
    }

    // Sybase and SQL Server profiles get no node; the others keep their order, comments and
    // row numbers in the root list.
    void loadConnectionsSkipsSybaseAndSQLServer()
    {
        {
            TConnectionConfig config;
            const QList<QStringList> profiles = {{"syb", "sybase", "sybase box"},
                                                 {"pg", "postgresql", "PostgreSQL 15"},
                                                 {"mss", "mssql", "sql server box"},
                                                 {"lite", "sqlite-3", "notes.db"}};
            config.SetCount(int(profiles.size()));
            for (int i = 0; i < profiles.size(); ++i) {
                config.SetName(i, profiles[i][0]);
                config.SetProtocol(i, profiles[i][1]);
                config.SetComment(i, profiles[i][2]);
            }
        }
        TMainForm form;
        QCOMPARE(form.ObjectsTree->topLevelItemCount(), 2);
        QStringList texts;
        for (int i = 0; i < form.ObjectsTree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *node = form.ObjectsTree->topLevelItem(i);
            texts.append(node->text(0));
            TItemData *data = GetNodeData(node);
            QVERIFY(data);
            QCOMPARE(data->ItemType, ItemType::Connection);
            QVERIFY(data->Connection());
        }
        texts.sort();
        QCOMPARE(texts, QStringList({"lite", "pg"}));
        QCOMPARE(GetNodeData(FindConnectionNode("pg", form.ObjectsTree))->RowNo, 1);
        QCOMPARE(GetNodeData(FindConnectionNode("lite", form.ObjectsTree))->RowNo, 2);

        TMListView *list = form.RightPanelFrame->ObjectsList;
        QCOMPARE(list->topLevelItemCount(), 2);
        QStringList shown;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            shown.append(list->topLevelItem(i)->text(0) + u'|' + list->topLevelItem(i)->text(1));
        shown.sort();
        QCOMPARE(shown, QStringList({"lite|notes.db", "pg|PostgreSQL 15"}));
    }

    // A skipped profile before the connection must not move the comment to another profile.
    void commentWrittenToProfileByName()
    {
        {
            TConnectionConfig config;
            config.SetCount(3);
            const QStringList names = {"mss", "pg", "lite"};
            const QStringList protocols = {"mssql", "postgresql", "sqlite-3"};
            for (int i = 0; i < 3; ++i) {
                config.SetName(i, names[i]);
                config.SetProtocol(i, protocols[i]);
                config.SetComment(i, names[i] + " comment");
            }
        }
        TMainForm form;
        QTreeWidgetItem *pg = FindConnectionNode("pg", form.ObjectsTree);
        QVERIFY(pg);
        form.StoreConnectionComment(pg, "PostgreSQL 15.4 (quornell@localhost:55432)");
        {
            TConnectionConfig config;
            QCOMPARE(config.GetComment(0), QString("mss comment"));
            QCOMPARE(config.GetComment(1), QString("PostgreSQL 15.4 (quornell@localhost:55432)"));
            QCOMPARE(config.GetComment(2), QString("lite comment"));
        }
        TNodeDataset *root = GetTreeRootDataset(form.ObjectsTree);
        root->SetRecNo(GetNodeData(pg)->RowNo);
        QCOMPARE(root->FieldByName("Name")->AsString(), QString("pg"));
        QCOMPARE(root->FieldByName("Comment")->AsString(),
                 QString("PostgreSQL 15.4 (quornell@localhost:55432)"));
    }

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
};

QTEST_MAIN(TestMainForm)
#include "tst_mainfrm.moc"
