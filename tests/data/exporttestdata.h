#pragma once

// Small datasets and file helpers shared by the export tests.

#include "controls/MStringGrid.h"
#include "data/export/dataexporter.h"
#include "platform/dataset/memdataset.h"
#include "support/testsupport.h"

#include <QFile>
#include <QVariant>
#include <QtTest>

namespace ExportTest
{

// The cells of a grid's column below its fixed rows.
inline QStringList CellsOf(TMStringGrid *Grid, int Col)
{
    QStringList cells;
    for (int row = Grid->FixedRows(); row < Grid->RowCount(); ++row)
        cells << Grid->Cells(Col, row);
    return cells;
}

struct Column {
    QString Name;
    TFieldType Type;
};

// An open in-memory dataset with the columns and rows given; a null QVariant is NULL.
inline void Fill(TMemDataset &Dataset, const QList<Column> &Columns,
                 const QList<QVariantList> &Rows)
{
    Dataset.Clear();
    for (const Column &c : Columns)
        Dataset.FieldDefs().Add(c.Name, c.Type);
    Dataset.CreateTable();
    Dataset.Open();
    for (const QVariantList &row : Rows)
        Dataset.AppendRecord(row);
    Dataset.First();
}

// Runs the exporter over the dataset into the file and gives the file's bytes.
inline QByteArray Run(TCustomFileExporter &Exporter, TDataSet &Dataset, const QString &File)
{
    Exporter.Dataset = &Dataset;
    Exporter.FileName = File;
    Exporter.Execute();
    return TestSupport::readFile(File);
}

// A canonical value of a column type given as text; "<null>" is NULL.
inline QVariant Value(const QString &Text)
{
    return Text == QLatin1String("<null>") ? QVariant() : QVariant(Text);
}

} // namespace ExportTest
