/*
 * Checks a read-only SQL preview whose text comes from a callback, OnGetSQL. The callback is told
 * whether the full script is wanted and returns a list of statements or nothing. That choice is
 * made in a combo box and stored in the application configuration, so a preview built later starts
 * with it. The configuration is shared by the tests: it has to exist before the first frame is
 * built and is released after the last test.
 */
#include "controls/MSynEdit.h"
#include "controls/MToolBar.h"
#include "core/appconfig.h"
#include "shell/designer/sqlpreviewfrm.h"

#include "support/settingsfiles.h"

#include <QComboBox>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

class TestSQLPreviewFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void readOnlyPreviewCommands();
    void methodSharedByLaterPreviews();
    void refreshWithoutGenerator();
    void refresh_data();
    void refresh();

private:
    TestSettingsFolder m_settings;
};

void TestSQLPreviewFrame::initTestCase()
{
    // Cleared before the configuration is created, so that no stored choice is read. An empty
    // return from CreateAppConfig counts as success.
    m_settings.clear();
    QVERIFY(CreateAppConfig().isEmpty());
}

void TestSQLPreviewFrame::cleanupTestCase()
{
    ReleaseAppConfig();
}

void TestSQLPreviewFrame::readOnlyPreviewCommands()
{
    TSQLPreviewFrame frame;
    QCOMPARE(frame.objectName(), QStringLiteral("TSQLPreviewFrame"));
    QVERIFY(frame.SynEdit->isReadOnly());
    for (int margin = 0; margin < frame.SynEdit->margins(); ++margin)
        QCOMPARE(frame.SynEdit->marginWidth(margin), 0);
    QCOMPARE(frame.findChild<QComboBox *>("MethodComboBox"), frame.MethodComboBox);
    QCOMPARE(frame.MethodComboBox->parentWidget(), frame.SynEditToolBar);
    QCOMPARE(frame.MethodComboBox->toolTip(), QStringLiteral("Preview Method"));
    QCOMPARE(frame.MethodComboBox->count(), 2);
    QCOMPARE(frame.MethodComboBox->itemText(0), QStringLiteral("Modified"));
    QCOMPARE(frame.MethodComboBox->itemText(1), QStringLiteral("Create New"));

    // What does not suit a read-only preview is hidden; Copy, Save and Find stay.
    QVERIFY(!frame.ViewMenu->isVisible());
    QVERIFY(!frame.DeleteSeparator->isVisible());
    QVERIFY(!frame.UndoDivider->isVisible());
    for (QWidget *item : {frame.CloseToolBarBtn, frame.CutBtn, frame.PasteBtn, frame.UndoBtn,
                          frame.RedoBtn, frame.OpenBtn})
        QVERIFY2(!frame.IsToolBarItemVisible(item), qPrintable(item->objectName()));
    for (QWidget *item : {static_cast<QWidget *>(frame.SaveBtn),
                          static_cast<QWidget *>(frame.CopyBtn), frame.FindPanel})
        QVERIFY2(frame.IsToolBarItemVisible(item), qPrintable(item->objectName()));
    // Calls the idle handler directly instead of waiting for the timer; its update must not bring
    // the replace controls back.
    frame.SynEditIdleTimerTimer();
    QVERIFY(!frame.IsToolBarItemVisible(frame.ReplacePanel));
    QVERIFY(!frame.ReplaceMenu->isVisible());
    // The method choice is on the tool bar, so the bar is shown.
    QVERIFY(!frame.SynEditToolBar->isHidden());
}

void TestSQLPreviewFrame::methodSharedByLaterPreviews()
{
    AppConfig->SetSQLPreviewShowFull(false);
    // Declared outside the block because the callback of the first frame writes to it by
    // reference.
    QList<bool> asked;
    {
        TSQLPreviewFrame first;
        QVERIFY(!first.ShowFull);
        QCOMPARE(first.MethodComboBox->currentIndex(), 0);
        first.OnGetSQL = [&](bool ShowFull) -> std::optional<QStringList> {
            asked << ShowFull;
            return QStringList{ShowFull ? "CREATE TABLE t (a int);" : "ALTER TABLE t ADD a int;"};
        };
        // Changing the index asks the callback with true and shows its answer without a separate
        // refresh.
        first.MethodComboBox->setCurrentIndex(1);
        QVERIFY(first.ShowFull);
        QCOMPARE(first.SynEdit->text(), QStringLiteral("CREATE TABLE t (a int);"));
        // Written at once, not when the preview closes.
        QVERIFY(AppConfig->GetSQLPreviewShowFull());
        // Built while the first preview is still open, so the choice can only come from the
        // configuration.
        TSQLPreviewFrame second;
        QVERIFY(second.ShowFull);
        QCOMPARE(second.MethodComboBox->currentIndex(), 1);
    }
    // One call in total: neither setting the callback nor building the second frame asks for SQL.
    QCOMPARE(asked, QList<bool>{true});

    // Also after a restart.
    ReleaseAppConfig();
    // A new configuration object has to read the choice back from what the old one stored.
    QVERIFY(CreateAppConfig().isEmpty());
    {
        TSQLPreviewFrame third;
        QVERIFY(third.ShowFull);
        QCOMPARE(third.MethodComboBox->currentIndex(), 1);
        // Puts the choice back to index 0, which the fourth frame must then find.
        third.MethodComboBox->setCurrentIndex(0);
        QVERIFY(!AppConfig->GetSQLPreviewShowFull());
    }
    TSQLPreviewFrame fourth;
    QVERIFY(!fourth.ShowFull);
    QCOMPARE(fourth.MethodComboBox->currentIndex(), 0);
}

void TestSQLPreviewFrame::refreshWithoutGenerator()
{
    TSQLPreviewFrame frame;
    // Made writable just to put in the text, then read-only again, so that the refresh meets the
    // preview in its usual state.
    frame.SynEdit->setReadOnly(false);
    frame.SynEdit->setText("kept");
    frame.SynEdit->setReadOnly(true);
    frame.RefreshPreview();
    QCOMPARE(frame.SynEdit->text(), QStringLiteral("kept"));
    // Picks the other of the two entries, 0 to 1 or 1 to 0, so the index changes whatever the
    // configuration holds.
    frame.MethodComboBox->setCurrentIndex(1 - frame.MethodComboBox->currentIndex());
    QCOMPARE(frame.SynEdit->text(), QStringLiteral("kept"));
}

void TestSQLPreviewFrame::refresh_data()
{
    QTest::addColumn<bool>("none");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("text");
    // No list at all clears the preview just as an empty list does. That differs from a missing
    // callback, which leaves the text alone.
    QTest::newRow("none") << true << QStringList() << "";
    QTest::newRow("empty list") << false << QStringList() << "";
    // Statements are joined by one line break with none after the last, and the break inside the
    // second statement is kept.
    QTest::newRow("statements") << false
                                << QStringList({"DROP VIEW v;", "CREATE VIEW v AS\nSELECT 1;"})
                                << "DROP VIEW v;\nCREATE VIEW v AS\nSELECT 1;";
}

void TestSQLPreviewFrame::refresh()
{
    QFETCH(bool, none);
    QFETCH(QStringList, statements);
    QFETCH(QString, text);
    TSQLPreviewFrame frame;
    frame.SynEdit->setReadOnly(false);
    // Old text makes the two empty rows meaningful: it has to be gone after the refresh.
    frame.SynEdit->setText("old preview");
    frame.SynEdit->setReadOnly(true);
    frame.OnGetSQL = [&](bool) -> std::optional<QStringList> {
        if (none)
            return std::nullopt;
        return statements;
    };
    frame.RefreshPreview();
    QCOMPARE(frame.SynEdit->text(), text);
    // The refresh writes into a read-only editor and has to leave it read-only.
    QVERIFY(frame.SynEdit->isReadOnly());
}

QTEST_MAIN(TestSQLPreviewFrame)
#include "tst_sqlpreviewfrm.moc"
