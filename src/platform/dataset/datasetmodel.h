#pragma once

// A Qt item model over any dataset, for grids. Columns are the visible fields; rows are the
// dataset's display rows (posted records plus a record being inserted). Rows are handed to
// the view in chunks (canFetchMore/fetchMore), so a million-row result shows at once, and
// moving the dataset's cursor past the fetched rows fetches up to it.

#include "platform/dataset/datalink.h"

#include <QAbstractTableModel>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        IsNullRole = Qt::UserRole + 1, // bool: the value is NULL
        IsBlobRole,                    // bool: the field holds long values
        ValueRole                      // the typed value (TField::AsVariant)
    };

    explicit TDataSetModel(QObject *parent = nullptr);
    ~TDataSetModel() override;

    // The model follows a data source (and whatever dataset it is given later) ...
    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const;
    // ... or a dataset through a source of its own.
    void SetDataSet(TDataSet *dataSet);
    TDataSet *DataSet() const;

    TField *Field(int column) const;
    int ColumnOf(const TField *field) const; // -1 when hidden or absent
    int FetchChunk() const { return m_chunk; }
    void SetFetchChunk(int rows) { m_chunk = rows > 0 ? rows : 1; }

    // The image of a column title (a sort mark); none when unset. Call
    // RefreshTitles after its answers changed.
    std::function<QVariant(const TField *)> TitleDecoration;
    void RefreshTitles();

    // setData reports a refused value here (no exception leaves the model).
    std::function<void(const Exception &)> OnError;
    const QString &LastError() const { return m_lastError; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    class Link;
    friend class Link;
    void rebuild(bool keepFetched);
    void dataSetChanged();
    void recordChanged();
    void scrolled();
    void rowInserted(qint64 row);
    void rowRemoved(qint64 row);
    void fetchTo(qint64 rows);
    void reportError(std::exception_ptr error);
    qint64 available() const;
    qint64 datasetRow(qint64 row) const; // -1 for a row that is already gone

    std::unique_ptr<Link> m_link;
    TDataSource m_ownSource;
    std::vector<TField *> m_columns;
    qint64 m_fetched = 0;
    qint64 m_announcedInsert = -1; // a row the dataset has and the view not yet
    qint64 m_announcedRemove = -1; // a row the view still has and the dataset not
    int m_chunk = 1000;
    QString m_lastError;
};
