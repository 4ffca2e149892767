#pragma once

// The data-aware edit of the record form: the field's display text, its edit text while the
// edit has the focus, and the typed text written back when the record is posted or the focus
// leaves.

#include "controls/dbfieldcontrol.h"

#include <QLineEdit>
#include <QValidator>

class TMDBEdit : public QLineEdit, public TFieldBinding
{
    Q_OBJECT
public:
    explicit TMDBEdit(QWidget *AParent = nullptr);

    bool ReadOnly() const { return FDataLink.ReadOnly; }
    void SetReadOnly(bool Value);
    // In characters (code points, as the servers count them); 0: no limit. A plain string
    // field sets it to its size while it is 0.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);
    // An edit past the limit keeps what fits of the text it inserted, never half a character.
    QValidator::State LimitLength(QString &Text, int &Pos) const;

protected:
    virtual void DataChange();
    virtual void UpdateData();

    void keyPressEvent(QKeyEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    void UpdateReadOnly();
    void TextEdited();

    void ShowText(const QString &Text);

    bool FFocused = false;
    int FMaxLength = 0;
    int FShowing = 0;
    // The record changed while the edit was hidden in a shown window: shown when it shows.
    bool FStale = false;
    QString FAccepted; // the text before the edit being validated
};
