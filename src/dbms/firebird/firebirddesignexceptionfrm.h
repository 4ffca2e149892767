#pragma once

// The designer of a Firebird exception: its message text and comment.

#include "dbms/firebird/firebirdexceptioninfo.h"
#include "dbms/firebird/firebirdnameddesignfrm.h"

class QLineEdit;

class TFirebirdDesignExceptionFrame : public TFirebirdNamedDesignFrame
{
    Q_OBJECT
public:
    explicit TFirebirdDesignExceptionFrame(QWidget *AOwner = nullptr);

    QLineEdit *ExceptionTextEdit = nullptr;

    // The exception as last loaded (cleared for a new one): what a save compares with.
    TFirebirdExceptionInfo LoadedInfo;

    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    // Save for a modified exception with a message, Save As for an existing one with a message.
    void UpdateCommandStates() override;

    void ExceptionTextEditChange();

    TFirebirdExceptionInfo EditedInfo(const QString &Name) const;

protected:
    void ClearLoaded() override;
    bool LoadInfo() override;
    bool PreviewOutdated() const override;
};
