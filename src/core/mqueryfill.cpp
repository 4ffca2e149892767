// The fills that need widgets, kept apart so the query classes stay free of them.

#include "core/mquery.h"

void TMReadOnlyQuery::FillComboBoxes(const QList<QComboBox *> &, bool, bool) {}
void TMReadOnlyQuery::FillListBoxes(const QList<QListWidget *> &, bool, bool) {}
void TMReadOnlyQuery::FillComboBoxesByField(const QList<QComboBox *> &, const QString &, bool, bool)
{
}
void TMReadOnlyQuery::FillListBoxesByField(const QList<QListWidget *> &, const QString &, bool,
                                           bool)
{
}
