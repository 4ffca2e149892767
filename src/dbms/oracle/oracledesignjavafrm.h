#pragma once

// The designer of Oracle Java sources, classes and resources. The definition comes from a file
// on the server (BFILE), from a local file uploaded into a work table of the schema for the
// save, or (sources only) from the text typed in the editor; a save re-creates the object with
// CREATE OR REPLACE JAVA.

#include "dbms/oracle/oraclejavainfo.h"
#include "shell/designer/designobjectfrm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;
class QsciLexerJava;
class TSQLPreviewFrame;
class TSynEditFrame;

class TOracleDesignJavaFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignJavaFrame(QWidget *AOwner = nullptr);
    ~TOracleDesignJavaFrame() override;

    QWidget *GeneralTab = nullptr;
    QComboBox *UsingComboBox = nullptr;
    QWidget *LoadFromFilePanel = nullptr;
    QLineEdit *FileNameEdit = nullptr;
    QToolButton *FileNameBrowseBtn = nullptr;
    QWidget *BFilePanel = nullptr;
    QComboBox *DirectoryComboBox = nullptr;
    QLabel *ServerFileLabel = nullptr;
    QLineEdit *ServerFileEdit = nullptr;
    TSynEditFrame *DefinitionFrame = nullptr;
    QsciLexerJava *SynJavaSyn = nullptr;
    QWidget *AdvanceTab = nullptr;
    QComboBox *InvokerRightsComboBox = nullptr;
    QLineEdit *ResolverEdit = nullptr;
    QCheckBox *CompileCheckBox = nullptr;
    QCheckBox *NoForceCheckBox = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *JavaIdleTimer = nullptr;

    // The object as last loaded (cleared for a new one).
    TOracleJavaInfo LoadedInfo;
    // The work table of the next upload: a new name for every save.
    QString WorkTable;

    bool Open() override;
    void SetObjectType(TItemType Value) override;
    void UpdateStatus() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    // 0 BFILE, 1 local file, 2 typed source.
    int GetUsing() const;
    void SetUsing(int Value);
    // The definition the chosen source needs is given.
    bool DefinitionComplete() const;
    TOracleJavaInfo EditedInfo(const QString &Name) const;
    bool LoadDefinition();

    void UsingComboBoxChange();
    void DirectoryComboBoxChange();
    void JavaIdleTimerTimer();
    void PageControlPageChanged();
    void SynEditChange();

protected:
    void ReloadObject() override;
    QString GetScriptDelimiter() const override;
    bool ScriptRunsAsUnit() const override;
    // With a local file: the upload, the statement, then the work table's drop, which also
    // follows a failed upload or statement. A drop the server refuses is reported.
    void ExecuteSaveScript(const QStringList &Script, int *Kept) override;

private:
    void DropJavaWorkTable(const QString &Table);
    bool IsSource() const;
};
