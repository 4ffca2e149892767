#pragma once

// A small table of texts made from the fuzz input, for the round trips of the delimited-text
// and XML targets: what the exporter writes, the reader must read back equal, NULL apart from
// an empty text.

#include "fuzzsupport.h"
#include "platform/dataset/memdataset.h"

#include <optional>

namespace Fuzz
{

struct Table {
    QStringList Names;
    QList<QList<std::optional<QString>>> Rows;
};

// Cells are separated by U+001E in the text; "~" alone is NULL. The first three cells name the
// columns (an empty or repeated name becomes "c<n>"); the rest fill rows of three.
inline Table table(const QString &Text)
{
    // What survives UTF-8: lone surrogates cannot be written to a file.
    const QStringList cells = QString::fromUtf8(Text.toUtf8()).split(QChar(0x1E));
    Table t;
    for (int i = 0; i < 3; ++i) {
        QString name = cells.value(i);
        if (name.isEmpty() || name == u"~" || t.Names.contains(name))
            name = QStringLiteral("c%1").arg(i);
        t.Names << name;
    }
    for (qsizetype i = 3; i + 2 < cells.size() || (i < cells.size() && i == 3); i += 3) {
        QList<std::optional<QString>> row;
        for (int c = 0; c < 3; ++c) {
            const QString cell = cells.value(i + c);
            row << (cell == u"~" ? std::nullopt : std::optional<QString>(cell));
        }
        t.Rows << row;
    }
    return t;
}

inline void fill(TMemDataset &Dataset, const Table &T)
{
    Dataset.Clear();
    for (const QString &name : T.Names)
        Dataset.FieldDefs().Add(name, ftMemo);
    Dataset.CreateTable();
    Dataset.Open();
    for (const auto &row : T.Rows) {
        QVariantList values;
        for (const auto &cell : row)
            values << (cell ? QVariant(*cell) : QVariant());
        Dataset.AppendRecord(values);
    }
    Dataset.First();
}

} // namespace Fuzz
