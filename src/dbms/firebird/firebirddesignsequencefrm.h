#pragma once

// The designer of a Firebird generator: its current value and comment.

#include "dbms/firebird/firebirdnameddesignfrm.h"
#include "dbms/firebird/firebirdsequenceinfo.h"

class QLineEdit;

class TFirebirdDesignSequenceFrame : public TFirebirdNamedDesignFrame
{
    Q_OBJECT
public:
    explicit TFirebirdDesignSequenceFrame(QWidget *AOwner = nullptr);

    QLineEdit *ValueEdit = nullptr;

    // The generator as last loaded (cleared for a new one): what a save compares with.
    TFirebirdSequenceInfo LoadedInfo;

    // A value that is no 64-bit integer is refused with an error before any statement is made.
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    // The value edit says what an empty value does: a new generator starts at 0, an existing
    // one keeps its value.
    void SetIsNew(bool Value) override;
    // Firebird's word: "Enter Generator Name".
    QString GetNameCaption() const override;

    void ValueEditChange();
    // Lets only digits, "-", "." and the editing keys through; true when the key is dropped.
    bool ValueEditKeyPress(QKeyEvent *Key);

    TFirebirdSequenceInfo EditedInfo(const QString &Name) const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void ClearLoaded() override;
    bool LoadInfo() override;
};
