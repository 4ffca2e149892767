#pragma once

// Showing a loaded value in a designer's combo box.

#include <QComboBox>

// Selects the item with Text (exact case first); a value the list lacks is added (a drop-down
// list) or typed into the edit (an editable combo), so the loaded value is never lost.
inline void SetComboText(QComboBox *Combo, const QString &Text)
{
    int at = Combo->findText(Text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at < 0)
        at = Combo->findText(Text, Qt::MatchFixedString);
    if (at >= 0) {
        Combo->setCurrentIndex(at);
        return;
    }
    if (Combo->isEditable()) {
        Combo->setCurrentIndex(-1);
        Combo->setEditText(Text);
        return;
    }
    Combo->addItem(Text);
    Combo->setCurrentIndex(Combo->count() - 1);
}
