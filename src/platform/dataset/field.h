#pragma once

// Field definitions and fields of the dataset framework. A field reads and writes the current
// record of its dataset; its values travel in the canonical cell form (fieldvalue.h).

#include "platform/access/fieldtype.h"
#include "platform/dataset/fieldvalue.h"
#include "platform/exception.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class TDataSet;

// A value that cannot be read or written as the kind asked for ("abc" as an integer).
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// A silent stop: an operation refused without a message of its own (the error was shown
// already, as by an editable query whose post failed). Error displays skip it.
class EAbort : public Exception
{
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

class TFieldDef
{
public:
    TFieldDef() = default;
    TFieldDef(QString name, TFieldType type, int size = 0, bool required = false)
        : Name(std::move(name)), DataType(type), Size(size), Required(required)
    {
    }
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;      // characters for text, bytes for binary
    int Precision = 0; // exact numerics
    int Scale = 0;
    bool Required = false;
    bool ReadOnly = false;
};

class TFieldDefs
{
public:
    TFieldDef &Add(const QString &name, TFieldType type, int size = 0, bool required = false);
    TFieldDef &Add(const TFieldDef &def);
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    TFieldDef &operator[](int index) { return m_items[size_t(index)]; }
    const TFieldDef &operator[](int index) const { return m_items[size_t(index)]; }
    TFieldDef &Items(int index) { return m_items[size_t(index)]; }
    // Case-insensitive; -1 when absent.
    int IndexOf(const QString &name) const;
    // Raises EDatabaseError "Field not found : "<name>"" when absent.
    const TFieldDef &Find(const QString &name) const;
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<TFieldDef> m_items;
};

class TField
{
public:
    TField(TDataSet *dataSet, const TFieldDef &def, int index);

    TDataSet *DataSet() const { return m_dataSet; }
    const QString &FieldName() const { return m_def.Name; }
    TFieldType DataType() const { return m_def.DataType; }
    int Size() const { return m_def.Size; }
    int Precision() const { return m_def.Precision; }
    int Scale() const { return m_def.Scale; }
    int Index() const { return m_index; }
    int FieldNo() const { return m_index + 1; }

    bool Required() const { return m_def.Required; }
    void SetRequired(bool value) { m_def.Required = value; }
    bool ReadOnly() const { return m_def.ReadOnly; }
    void SetReadOnly(bool value) { m_def.ReadOnly = value; }
    // Visibility and label reach the data links as a layout change.
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    // The field name until a label is set.
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_def.Name : m_displayLabel; }
    void SetDisplayLabel(const QString &value);
    QString DisplayName() const { return DisplayLabel(); }
    // Number format of float, currency and exact numeric fields in DisplayText ("0.######").
    const QString &DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString &value);
    Qt::Alignment Alignment() const;

    bool IsBlob() const { return IsBlobFieldType(m_def.DataType); }
    bool IsBinary() const { return IsBinaryFieldType(m_def.DataType); }
    bool IsNumeric() const;
    // The dataset can be modified and the field is not read-only.
    bool CanModify() const;

    // Values of the current record. A NULL reads as an empty text, 0, false, an invalid
    // date-time or no bytes; IsNull tells it apart from an empty text.
    bool IsNull() const;
    void Clear(); // sets NULL
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;
    // Typed: int/qint64, double, bool, QDate, QTime, QDateTime, QByteArray or QString (text
    // and exact numerics, which keep all their digits); a null QVariant for NULL.
    QVariant AsVariant() const;
    QVariant Value() const { return AsVariant(); }

    void SetAsString(const QString &value); // an empty text sets NULL except for text kinds
    void SetAsInteger(int value) { SetAsLargeInt(value); }
    void SetAsLargeInt(qint64 value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(const QDateTime &value);
    void SetAsBytes(const QByteArray &value);
    void SetAsVariant(const QVariant &value); // a null or invalid QVariant sets NULL
    // The value's own storage class where the rows keep one (SQLite), else 0; and a value set
    // in such a class, as the grid's paste of a SQLite cell sets it.
    int StorageClass() const;
    void SetAsStored(const QByteArray &value, int storageClass);
    void SetValue(const QVariant &value) { SetAsVariant(value); }

    // Text for editing (AsString) and for showing: formatted numbers, "True"/"False",
    // "(BLOB)" for a long binary value (empty for NULL).
    QString Text() const { return AsString(); }
    void SetText(const QString &value) { SetAsString(value); }
    QString DisplayText() const;

    void LoadFromStream(QIODevice &stream) { SetAsBytes(stream.readAll()); }
    void SaveToStream(QIODevice &stream) const { stream.write(AsBytes()); }

    // The same conversions on a given cell, for readers of records other than the current one
    // (the item model).
    QString TextOf(const TCell &cell) const;
    QString DisplayTextOf(const TCell &cell) const;
    QVariant VariantOf(const TCell &cell) const;
    // Converts a value to this field's cell form; raises EConvertError.
    TCell CellFromString(const QString &value) const;
    TCell CellFromVariant(const QVariant &value) const;

private:
    TCell cell() const;
    void assign(TCell cell);
    [[noreturn]] void conversionError(const QString &what) const;
    qint64 largeIntOf(const TCell &cell) const;
    double floatOf(const TCell &cell) const;
    bool booleanOf(const TCell &cell) const;
    QDateTime dateTimeOf(const TCell &cell) const;

    TDataSet *m_dataSet = nullptr;
    TFieldDef m_def;
    int m_index;
    bool m_visible = true;
    QString m_displayLabel;
    QString m_displayFormat;
};

class TFields
{
public:
    int Count() const { return int(m_items.size()); }
    TField *operator[](int index) const { return m_items[size_t(index)].get(); }
    TField *Fields(int index) const { return m_items[size_t(index)].get(); }
    // Case-insensitive; nullptr / -1 when absent.
    TField *FindField(const QString &name) const;
    int IndexOf(const QString &name) const;
    // Raises EDatabaseError "Field not found : "<name>"" when absent.
    TField *FieldByName(const QString &name) const;

    class iterator
    {
    public:
        explicit iterator(std::vector<std::unique_ptr<TField>>::const_iterator it) : m_it(it) {}
        TField *operator*() const { return m_it->get(); }
        iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator!=(const iterator &other) const { return m_it != other.m_it; }

    private:
        std::vector<std::unique_ptr<TField>>::const_iterator m_it;
    };
    iterator begin() const { return iterator(m_items.begin()); }
    iterator end() const { return iterator(m_items.end()); }

private:
    friend class TDataSet;
    std::vector<std::unique_ptr<TField>> m_items;
};

QString FieldNotFoundMessage(const QString &name);
