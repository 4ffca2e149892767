#pragma once

// Data sources and data links: how views and data-aware controls hear about a dataset.
// A TDataSource names one dataset; any number of TDataLink objects attach to a source. A link
// has a virtual method per notification, whose default calls the matching std::function, so a
// control can either derive from TDataLink or just set handlers (and chain a saved one).

#include "platform/dataset/dataset.h"

#include <functional>
#include <vector>

class TDataLink;

class TDataSource
{
public:
    TDataSource() = default;
    explicit TDataSource(TDataSet *dataSet) { SetDataSet(dataSet); }
    ~TDataSource();
    TDataSource(const TDataSource &) = delete;
    TDataSource &operator=(const TDataSource &) = delete;

    TDataSet *DataSet() const { return m_dataSet; }
    // Every link hears an active change (a new dataset, whether open or not).
    void SetDataSet(TDataSet *dataSet);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    // Edit() puts a browsing dataset into edit state only while AutoEdit is on.
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool value) { m_autoEdit = value; }
    TDataSetState State() const;
    void Edit();

    std::function<void(TDataSource *)> OnStateChange;
    std::function<void(TDataSource *, TField *)> OnDataChange; // field null: the whole record
    std::function<void(TDataSource *)> OnUpdateData;

private:
    friend class TDataSet;
    friend class TDataLink;
    void dataEvent(TDataEvent event, qint64 info, TField *field);
    void notifyLinksActive();

    TDataSet *m_dataSet = nullptr;
    bool m_enabled = true;
    bool m_autoEdit = true;
    std::vector<TDataLink *> m_links;
};

class TDataLink
{
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource *dataSource);
    TDataSet *DataSet() const;
    // The source is enabled and its dataset open.
    bool Active() const { return m_active; }
    // The dataset is in edit or insert state.
    bool Editing() const { return m_editing; }
    bool ReadOnly = false;
    // Puts the dataset into edit state through the source; true when it is editing after.
    bool Edit();
    // Asks this link to write its control's value (UpdateData), as a post does.
    void UpdateRecord();

    std::function<void()> OnActiveChange;
    std::function<void()> OnDataSetChange;
    std::function<void()> OnLayoutChange;
    std::function<void(TField *)> OnRecordChange;
    std::function<void(int)> OnDataSetScrolled;
    std::function<void()> OnEditingChange;
    std::function<void()> OnUpdateData;
    std::function<void(qint64)> OnRowInserted;
    std::function<void(qint64)> OnRowRemoved;

protected:
    virtual void ActiveChanged() { call(OnActiveChange); }
    virtual void DataSetChanged() { call(OnDataSetChange); }
    virtual void LayoutChanged() { call(OnLayoutChange); }
    virtual void RecordChanged(TField *field)
    {
        if (OnRecordChange)
            OnRecordChange(field);
    }
    virtual void DataSetScrolled(int distance)
    {
        if (OnDataSetScrolled)
            OnDataSetScrolled(distance);
    }
    virtual void EditingChanged() { call(OnEditingChange); }
    virtual void UpdateData() { call(OnUpdateData); }
    virtual void RowInserted(qint64 row)
    {
        if (OnRowInserted)
            OnRowInserted(row);
    }
    virtual void RowRemoved(qint64 row)
    {
        if (OnRowRemoved)
            OnRowRemoved(row);
    }

private:
    friend class TDataSource;
    static void call(const std::function<void()> &f)
    {
        if (f)
            f();
    }
    void dataEvent(TDataEvent event, qint64 info, TField *field);
    bool syncActive();
    void syncEditing();

    TDataSource *m_dataSource = nullptr;
    bool m_active = false;
    bool m_editing = false;
    quint64 m_layoutGeneration = 0;
};

// A link to one field of the current record, for data-aware edits, memos and check boxes.
class TFieldDataLink : public TDataLink
{
public:
    const QString &FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    // The field of that name in the open dataset, else null.
    TField *Field() const { return m_field; }
    // The link is active, not read-only, and the field can be modified.
    bool CanModify() const;
    // The control holds a value not yet written to the field.
    bool Modified() const { return m_modified; }
    void SetModified(bool value = true) { m_modified = value; }
    // Drops the control's pending value: RecordChanged(field) re-reads it.
    void Reset();

    std::function<void()> OnDataChange; // the field's value changed or the record moved

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void DataSetChanged() override;
    void RecordChanged(TField *field) override;
    void DataSetScrolled(int distance) override;
    void EditingChanged() override;
    void UpdateData() override;

private:
    void updateField();
    void dataChange();

    QString m_fieldName;
    TField *m_field = nullptr;
    bool m_modified = false;
};
