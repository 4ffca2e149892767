#include "platform/dataset/datalink.h"

#include <algorithm>
#include <exception>

// ---- TDataSource ------------------------------------------------------------------------------

TDataSource::~TDataSource()
{
    if (m_dataSet) {
        auto &sources = m_dataSet->m_dataSources;
        sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
        m_dataSet = nullptr;
    }
    const auto links = m_links;
    for (TDataLink *link : links) {
        link->m_dataSource = nullptr;
        link->m_editing = false;
        if (link->m_active) {
            link->m_active = false;
            // A destructor: a control's error goes no further.
            try {
                link->ActiveChanged();
            } catch (...) {
            }
        }
    }
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet) {
        auto &sources = m_dataSet->m_dataSources;
        sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
    }
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->m_dataSources.push_back(this);
    notifyLinksActive();
    if (OnStateChange)
        OnStateChange(this);
}

void TDataSource::notifyLinksActive()
{
    const auto links = m_links;
    for (TDataLink *link : links) {
        if (std::find(m_links.begin(), m_links.end(), link) == m_links.end())
            continue;
        link->m_active = m_enabled && m_dataSet && m_dataSet->Active();
        link->m_layoutGeneration = m_dataSet ? m_dataSet->LayoutGeneration() : 0;
        link->ActiveChanged();
        link->syncEditing();
    }
}

void TDataSource::SetEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    const auto links = m_links;
    for (TDataLink *link : links) {
        link->syncActive();
        link->syncEditing();
    }
}

TDataSetState TDataSource::State() const
{
    return m_dataSet && m_enabled ? m_dataSet->State() : dsInactive;
}

void TDataSource::Edit()
{
    if (m_autoEdit && m_dataSet && m_dataSet->State() == dsBrowse)
        m_dataSet->Edit();
}

void TDataSource::dataEvent(TDataEvent event, qint64 info, TField *field)
{
    if (!m_enabled)
        return;
    // Every link hears the event although one fails; the first error then goes to the caller.
    std::exception_ptr error;
    const auto links = m_links;
    for (TDataLink *link : links) {
        if (std::find(m_links.begin(), m_links.end(), link) == m_links.end())
            continue;
        try {
            link->dataEvent(event, info, field);
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    }
    switch (event) {
    case TDataEvent::StateChange:
        if (OnStateChange)
            OnStateChange(this);
        break;
    case TDataEvent::DataSetChange:
    case TDataEvent::DataSetScroll:
    case TDataEvent::RowInserted:
    case TDataEvent::RowRemoved:
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case TDataEvent::RecordChange:
        if (OnDataChange)
            OnDataChange(this, field);
        break;
    case TDataEvent::UpdateData:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    case TDataEvent::LayoutChange:
        break;
    }
    if (error)
        std::rethrow_exception(error);
}

// ---- TDataLink --------------------------------------------------------------------------------

TDataLink::~TDataLink()
{
    if (m_dataSource) {
        auto &links = m_dataSource->m_links;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
}

TDataSet *TDataLink::DataSet() const
{
    return m_dataSource ? m_dataSource->DataSet() : nullptr;
}

void TDataLink::SetDataSource(TDataSource *dataSource)
{
    if (m_dataSource == dataSource)
        return;
    if (m_dataSource) {
        auto &links = m_dataSource->m_links;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
    m_dataSource = dataSource;
    if (m_dataSource)
        m_dataSource->m_links.push_back(this);
    syncActive();
    syncEditing();
}

bool TDataLink::syncActive()
{
    TDataSet *ds = DataSet();
    const bool active = m_dataSource && m_dataSource->Enabled() && ds && ds->Active();
    if (active == m_active)
        return false;
    m_active = active;
    m_layoutGeneration = ds ? ds->LayoutGeneration() : 0;
    ActiveChanged();
    return true;
}

void TDataLink::syncEditing()
{
    TDataSet *ds = DataSet();
    const bool editing = m_active && ds && (ds->State() == dsEdit || ds->State() == dsInsert);
    if (editing == m_editing)
        return;
    m_editing = editing;
    EditingChanged();
}

bool TDataLink::Edit()
{
    if (m_dataSource && m_active && !ReadOnly)
        m_dataSource->Edit();
    return m_editing;
}

void TDataLink::UpdateRecord()
{
    UpdateData();
}

void TDataLink::dataEvent(TDataEvent event, qint64 info, TField *field)
{
    if (syncActive()) {
        syncEditing();
        return;
    }
    if (!m_active)
        return;
    TDataSet *ds = DataSet();
    if (ds->LayoutGeneration() != m_layoutGeneration) {
        m_layoutGeneration = ds->LayoutGeneration();
        LayoutChanged();
        if (event == TDataEvent::LayoutChange || event == TDataEvent::DataSetChange) {
            syncEditing();
            return;
        }
    }
    switch (event) {
    case TDataEvent::StateChange:
        syncEditing();
        break;
    case TDataEvent::DataSetChange:
        DataSetChanged();
        syncEditing();
        break;
    case TDataEvent::LayoutChange:
        break;
    case TDataEvent::RecordChange:
        RecordChanged(field);
        break;
    case TDataEvent::DataSetScroll:
        DataSetScrolled(int(info));
        break;
    case TDataEvent::UpdateData:
        UpdateData();
        break;
    case TDataEvent::RowInserted:
        RowInserted(info);
        break;
    case TDataEvent::RowRemoved:
        RowRemoved(info);
        break;
    }
}

// ---- TFieldDataLink ---------------------------------------------------------------------------

void TFieldDataLink::SetFieldName(const QString &name)
{
    if (m_fieldName == name)
        return;
    m_fieldName = name;
    updateField();
    dataChange();
}

void TFieldDataLink::updateField()
{
    TDataSet *ds = DataSet();
    m_field = Active() && ds && !m_fieldName.isEmpty() ? ds->FindField(m_fieldName) : nullptr;
}

bool TFieldDataLink::CanModify() const
{
    return !ReadOnly && Active() && m_field && m_field->CanModify();
}

void TFieldDataLink::Reset()
{
    dataChange();
}

void TFieldDataLink::dataChange()
{
    m_modified = false;
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::ActiveChanged()
{
    updateField();
    TDataLink::ActiveChanged();
    dataChange();
}

void TFieldDataLink::LayoutChanged()
{
    updateField();
    TDataLink::LayoutChanged();
    dataChange();
}

void TFieldDataLink::DataSetChanged()
{
    TDataLink::DataSetChanged();
    dataChange();
}

void TFieldDataLink::RecordChanged(TField *field)
{
    TDataLink::RecordChanged(field);
    if (!field || field == m_field)
        dataChange();
}

void TFieldDataLink::DataSetScrolled(int distance)
{
    TDataLink::DataSetScrolled(distance);
    dataChange();
}

void TFieldDataLink::EditingChanged()
{
    TDataLink::EditingChanged();
}

void TFieldDataLink::UpdateData()
{
    if (m_modified && m_field)
        TDataLink::UpdateData();
    m_modified = false;
}
