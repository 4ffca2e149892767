#pragma once

#include "platform/access/driver.h"

#include <QList>
#include <QString>
#include <vector>

namespace Access
{

// A statement built from text and values: the values go to the server through the driver's
// parameter markers, so that no text of theirs reaches the statement's own text.
class BoundStatement
{
public:
    BoundStatement() = default;
    BoundStatement(const QString &text) : m_text(text) {}

    BoundStatement &operator+=(const QString &text)
    {
        m_text += text;
        return *this;
    }
    BoundStatement &operator+=(QChar c)
    {
        m_text += c;
        return *this;
    }
    BoundStatement &operator+=(const BoundStatement &other);
    // A value whose marker stands here.
    void addValue(BoundValue value);

    bool isEmpty() const { return m_text.isEmpty() && m_values.empty(); }
    bool hasValues() const { return !m_values.empty(); }
    const std::vector<BoundValue> &values() const { return m_values; }
    // The statement as the driver reads it, each value's marker in its place.
    QString sql(const DriverConnection &driver) const;

private:
    QString m_text;
    QList<qsizetype> m_marks; // where each value's marker goes in m_text
    std::vector<BoundValue> m_values;
};

} // namespace Access
