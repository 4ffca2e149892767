// The fills that need widgets, kept apart so the query classes stay free of them.

#include "core/mquery.h"

#include <QComboBox>
#include <QListWidget>

void TMReadOnlyQuery::FillComboBoxes(const QList<QComboBox *> &Combos, bool AddEmptyItem,
                                     bool Append)
{
    // The empty field name makes FillTargets take the first column.
    FillComboBoxesByField(Combos, QString(), AddEmptyItem, Append);
}

void TMReadOnlyQuery::FillListBoxes(const QList<QListWidget *> &ListBoxes, bool AddEmptyItem,
                                    bool Append)
{
    FillListBoxesByField(ListBoxes, QString(), AddEmptyItem, Append);
}

void TMReadOnlyQuery::FillComboBoxesByField(const QList<QComboBox *> &Combos,
                                            const QString &FieldName, bool AddEmptyItem,
                                            bool Append)
{
    // All combos are filled in one pass over the rows, because the query moves forward and is at
    // its end afterwards; a second fill needs the query reopened.
    FillTargets(
        [&] {
            for (QComboBox *combo : Combos) {
                combo->clear();
                // An editable combo can hold typed text that is none of its items, so it is
                // emptied too. With Append this callback does not run, and both items and text
                // stay.
                if (combo->isEditable())
                    combo->clearEditText();
            }
        },
        [&](const QString &value) {
            for (QComboBox *combo : Combos)
                combo->addItem(value);
        },
        FieldName, AddEmptyItem, Append);
}

void TMReadOnlyQuery::FillListBoxesByField(const QList<QListWidget *> &ListBoxes,
                                           const QString &FieldName, bool AddEmptyItem, bool Append)
{
    // The callbacks capture by reference, which holds because FillTargets calls them before it
    // returns and does not keep them.
    FillTargets(
        [&] {
            for (QListWidget *list : ListBoxes)
                list->clear();
        },
        [&](const QString &value) {
            for (QListWidget *list : ListBoxes)
                list->addItem(value);
        },
        FieldName, AddEmptyItem, Append);
}
