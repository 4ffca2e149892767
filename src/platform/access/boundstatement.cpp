#include "platform/access/boundstatement.h"

namespace Access
{

BoundStatement &BoundStatement::operator+=(const BoundStatement &other)
{
    const qsizetype offset = m_text.size();
    m_text += other.m_text;
    for (qsizetype mark : other.m_marks)
        m_marks.append(offset + mark);
    m_values.insert(m_values.end(), other.m_values.begin(), other.m_values.end());
    return *this;
}

void BoundStatement::addValue(BoundValue value)
{
    m_marks.append(m_text.size());
    m_values.push_back(std::move(value));
}

QString BoundStatement::sql(const DriverConnection &driver) const
{
    if (m_marks.isEmpty())
        return m_text;
    QString sql;
    sql.reserve(m_text.size() + m_marks.size() * 4);
    qsizetype from = 0;
    for (qsizetype i = 0; i < m_marks.size(); ++i) {
        sql += QStringView(m_text).sliced(from, m_marks[i] - from);
        sql += driver.parameterMarker(int(i + 1));
        from = m_marks[i];
    }
    sql += QStringView(m_text).sliced(from);
    return sql;
}

} // namespace Access
