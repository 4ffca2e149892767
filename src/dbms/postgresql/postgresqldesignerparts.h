#pragma once

// Controls the PostgreSQL designers make alike.

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

namespace PgDesignerParts
{

// An editable box keeps what the user types out of its list.
inline QComboBox *Combo(QWidget *Parent, const QString &Name, bool Editable,
                        const QStringList &Items = {})
{
    auto *box = new QComboBox(Parent);
    box->setObjectName(Name);
    box->setEditable(Editable);
    if (Editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(Items);
    return box;
}

inline QLineEdit *Edit(QWidget *Parent, const QString &Name)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    return edit;
}

} // namespace PgDesignerParts
