// The SQLite view and trigger designers opened as a user opens them: from the nodes of the main
// window's tree, on a file of a saved connection; the page shows the stored object and saves
// an edit to the server.

#include "../shell/profiles.h"
#include "../shell/treetexts.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "controls/MSynEdit.h"
#include "controls/MTreeView.h"
#include "core/mconnection.h"
#include "dbms/sqlite/sqlitedesigntriggerfrm.h"
#include "dbms/sqlite/sqlitedesignviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"
#include "support/liveconnection.h"

#include <QComboBox>
#include <QtTest>

using namespace TestSupport;

class TestSQLiteDesignerPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_settings = std::make_unique<TestSettingsFolder>(); }
    void cleanup() { m_settings.reset(); }
    void viewAndTriggerFromTheTree();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
    TempFolder m_temp;
};

void TestSQLiteDesignerPages::viewAndTriggerFromTheTree()
{
    LiveSetting live;
    live.database = m_temp.newSQLiteFile();
    writeProfiles({{"lite", "sqlite-3", live}});
    TMainForm form;
    QTreeWidgetItem *node = FindConnectionNode("lite", form.ObjectsTree);
    QVERIFY(node && form.ExpandNode(node, true));
    QTreeWidgetItem *database = child(node, "main");
    QVERIFY(database && form.ExpandNode(database, false));
    TMConnection *conn = GetNodeConnection(database);
    QVERIFY(conn);
    conn->ExecuteSQL("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)");
    conn->ExecuteSQL("CREATE VIEW v AS SELECT id FROM t");
    conn->ExecuteSQL("CREATE TRIGGER trg BEFORE DELETE ON t BEGIN SELECT 1; END");

    DialogAnswers answers;
    auto open = [&](const QString &Folder, const QString &Name) -> TNodeTabSheet * {
        QTreeWidgetItem *folder = child(database, Folder);
        if (!folder)
            return nullptr;
        SetNodeLoaded(folder, false);
        if (!form.ExpandNode(folder, false))
            return nullptr;
        QTreeWidgetItem *item = child(folder, Name);
        return item ? form.OpenObjectPage(folder, item, QString(), 0) : nullptr;
    };
    TNodeTabSheet *viewPage = open("Views", "v");
    QVERIFY(viewPage);
    auto *view = qobject_cast<TSQLiteDesignViewFrame *>(viewPage->Frame());
    QVERIFY(view);
    QCOMPARE(view->DefinitionFrame->SynEdit->text(), "SELECT id FROM t");
    view->DefinitionFrame->SynEdit->setText("SELECT id, name FROM t");
    QVERIFY(view->SaveBtnClick());

    TNodeTabSheet *triggerPage = open("Triggers", "trg");
    QVERIFY(triggerPage);
    auto *trigger = qobject_cast<TSQLiteDesignTriggerFrame *>(triggerPage->Frame());
    QVERIFY(trigger);
    QCOMPARE(trigger->TargetComboBox->currentText(), "t");
    QCOMPARE(trigger->FireComboBox->currentText(), "BEFORE");
    QCOMPARE(trigger->EventComboBox->currentText(), "DELETE");
    trigger->FireComboBox->setCurrentText("AFTER");
    QVERIFY(trigger->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());

    QCOMPARE(queryRows(*conn, "SELECT sql FROM sqlite_master WHERE name IN ('v', 'trg') "
                              "ORDER BY name"),
             (QStringList{"CREATE TRIGGER \"trg\"\nAFTER DELETE ON \"t\"\nBEGIN SELECT 1; END",
                          "CREATE VIEW \"v\" AS\nSELECT id, name FROM t"}));
}

QTEST_MAIN(TestSQLiteDesignerPages)
#include "tst_sqlitedesignerpages.moc"
