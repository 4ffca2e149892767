#pragma once

// The designer of a Firebird domain: type with size, scale, BLOB subtype, character set and
// collation (chosen from the server's lists), default, Not Null, check, array bounds, comment.

#include "dbms/firebird/firebirddomaininfo.h"
#include "dbms/firebird/firebirdnameddesignfrm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class TMStringGrid;

class TFirebirdDesignDomainFrame : public TFirebirdNamedDesignFrame
{
    Q_OBJECT
public:
    explicit TFirebirdDesignDomainFrame(QWidget *AOwner = nullptr);

    QComboBox *TypeComboBox = nullptr;
    QLabel *SizeLabel = nullptr;
    QSpinBox *SizeEdit = nullptr;
    QLabel *ScaleLabel = nullptr;
    QSpinBox *ScaleEdit = nullptr;
    QLabel *SubTypeLabel = nullptr;
    QComboBox *SubTypeComboBox = nullptr;
    QComboBox *CharsetComboBox = nullptr;
    QComboBox *CollationComboBox = nullptr;
    QLineEdit *DefaultValueEdit = nullptr;
    QLineEdit *CheckEdit = nullptr;
    QCheckBox *NotNullCheckBox = nullptr;
    QWidget *AdvanceTab = nullptr;
    TMStringGrid *ArrayGrid = nullptr;
    QPushButton *AddBoundBtn = nullptr;
    QPushButton *DeleteBoundBtn = nullptr;
    QPushButton *MoveUpBtn = nullptr;
    QPushButton *MoveDownBtn = nullptr;
    QMenu *ArrayGridPopupMenu = nullptr;
    QAction *AddBoundMenu = nullptr;
    QAction *DeleteBoundMenu = nullptr;
    QAction *MoveUpMenu = nullptr;
    QAction *MoveDownMenu = nullptr;
    QAction *ResetBoundMenu = nullptr;

    // The domain as last loaded (cleared for a new one): what a save compares with.
    TFirebirdDomainInfo LoadedInfo;
    // The server's collations, "charset=collation".
    QStringList CollationList;

    // The frame's flag and the array grid's; clearing it snapshots the grid for Reset Bound.
    void SetModified(bool Value) override;
    bool GetModified() const override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    // Save for a modified domain with a type, Save As for an existing one.
    void UpdateCommandStates() override;

    void TypeComboBoxChange();
    void SubTypeComboBoxChange();
    void CharsetComboBoxChange();
    void SizeEditChange();
    void ArrayGridPopupMenuPopup();
    void AddBoundMenuClick();
    void DeleteBoundMenuClick();
    void MoveUpMenuClick();
    void MoveDownMenuClick();
    void ResetBoundMenuClick();

    // A bound that is no integer raises an error.
    TFirebirdDomainInfo EditedInfo(const QString &Name) const;

protected:
    void FillLists() override;
    void ClearLoaded() override;
    bool LoadInfo() override;
    bool PreviewOutdated() const override;

private:
    bool IsDataRow(int Row) const;
    void SetArrayBounds(const QString &Bounds);
    QList<QPair<QString, QString>> ArrayRows() const;
};
