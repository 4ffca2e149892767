#pragma once

// An in-memory dataset with the given fields and rows, open on its first record, and a data
// source over it, for the data-aware controls.

#include "platform/dataset/datalink.h"
#include "platform/dataset/memdataset.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVariantList>
#include <QWidget>

// Types characters outside ASCII too, which QTest::keyClicks cannot; a character beyond
// U+FFFF is one key, as a keyboard gives it.
inline void TypeText(QWidget *Widget, const QString &Text)
{
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const qsizetype n =
            Text.at(i).isHighSurrogate() && i + 1 < Text.size() && Text.at(i + 1).isLowSurrogate()
                ? 2
                : 1;
        const QString c = Text.mid(i, n);
        i += n - 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c);
        QApplication::sendEvent(Widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, c);
        QApplication::sendEvent(Widget, &release);
    }
}

struct TFieldShape {
    QString Name;
    TFieldType Type;
    int Size = 0;
};

class TDbFixture
{
public:
    TDbFixture(const QList<TFieldShape> &Fields, const QList<QVariantList> &Rows)
    {
        for (const TFieldShape &field : Fields)
            DataSet.FieldDefs().Add(field.Name, field.Type, field.Size);
        DataSet.CreateTable();
        DataSet.Open();
        for (const QVariantList &row : Rows)
            DataSet.AppendRecord(row);
        DataSet.First();
        Source.SetDataSet(&DataSet);
    }
    TField *Field(const QString &Name) const { return DataSet.FieldByName(Name); }

    TMemDataset DataSet;
    TDataSource Source;
};
