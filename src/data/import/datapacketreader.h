#pragma once

// The base of the import readers: one loaded source file, its records behind a forward cursor,
// each field of the current record by index or by name, as text or as a value converted with
// the formats the user chose. Conversions raise EConvertError for a text that is no value of
// the kind asked for; an empty text is no exception to that (test IsNull first).

#include "data/import/importfielddef.h"
#include "data/import/importformatsettings.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <memory>

class TDataSet;
class TFieldDefs;

class TMDataPacketReader
{
public:
    // The source bytes; the reader keeps them.
    explicit TMDataPacketReader(QByteArray Stream = QByteArray());
    virtual ~TMDataPacketReader();
    TMDataPacketReader(const TMDataPacketReader &) = delete;
    TMDataPacketReader &operator=(const TMDataPacketReader &) = delete;

    // The import mapping; the reader owns the list, not its items.
    TImportFieldDefs *FieldDefs() const { return m_fieldDefs.get(); }
    void SetFieldDefs(std::unique_ptr<TImportFieldDefs> List);
    // The first mapping entry whose SourceName equals Name exactly; none when there is none.
    TImportFieldDef *FindFieldDef(const QString &Name) const;

    // The source field names in source order; a field's index is its position here.
    const QStringList &FieldNames() const { return m_fieldNames; }
    // The index of the field of exactly that name, else of one differing only in case; -1
    // when there is none.
    int IndexOfField(const QString &Name) const;

    // Owned. Setting new ones prepares the date, time and date-time formats.
    const TImportFormatSettings &FormatSettings() const { return *m_formatSettings; }
    void SetFormatSettings(std::unique_ptr<TImportFormatSettings> Settings);

    // The cursor.
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;

    // The current record's fields by index. NULL is an empty text unless the format tells an
    // empty text apart (a quoted empty cell, a marked empty element).
    virtual bool IsNull(int Index) const;
    // The declared type text of the field; empty where the format has none.
    virtual QString GetFieldTypeText(int Index) const;
    // The file itself says the field holds bytes, or a text (a typed or prefixed value): the
    // value's own class, where the column would not tell it.
    virtual bool IsMarkedBinary(int Index) const;
    virtual bool IsMarkedText(int Index) const;
    virtual QString GetAsString(int Index) const = 0;
    // The field's text as UTF-8, valid until the cursor moves (Scratch may hold it), when the
    // reader has it so: the same text as GetAsString, without making a string of it. False
    // when the reader has no such form or GetAsString would raise.
    virtual bool GetAsUtf8(int Index, QByteArray &Scratch, QByteArrayView &Text) const
    {
        Q_UNUSED(Index);
        Q_UNUSED(Scratch);
        Q_UNUSED(Text);
        return false;
    }
    virtual QString GetAsWideString(int Index) const;
    virtual int GetAsInteger(int Index) const;
    virtual qint64 GetAsLargeInt(int Index) const;
    // The currency value as its scaled integer (value times 10000).
    virtual qint64 GetAsCurrency(int Index) const;
    virtual QDate GetAsDate(int Index) const;
    virtual QTime GetAsTime(int Index) const;
    virtual QDateTime GetAsDateTime(int Index) const;
    virtual double GetAsFloat(int Index) const;
    virtual bool GetAsBoolean(int Index) const;
    // The field's bytes; false without a stream.
    virtual bool GetAsBlob(int Index, QByteArray *Stream) const = 0;
    // The date and time parts with microseconds, as GetAsDateTime reads them.
    TImportDateTime GetAsDateTimeValue(int Index) const;
    // A decimal text with "." and no grouping, all its digits kept.
    QString GetAsDecimalText(int Index) const;

    // By name (an exact match first, else ignoring case). A name that is no field gives a neutral
    // answer: not NULL, an empty text, 0, False, nothing written.
    QString GetFieldTypeTextByName(const QString &Name) const;
    bool IsNullByName(const QString &Name) const;
    QString GetAsStringByName(const QString &Name) const;
    QString GetAsWideStringByName(const QString &Name) const;
    int GetAsIntegerByName(const QString &Name) const;
    qint64 GetAsLargeIntByName(const QString &Name) const;
    qint64 GetAsCurrencyByName(const QString &Name) const;
    QDateTime GetAsDateTimeByName(const QString &Name) const;
    double GetAsFloatByName(const QString &Name) const;
    bool GetAsBooleanByName(const QString &Name) const;
    bool GetAsBlobByName(const QString &Name, QByteArray *Stream) const;

    static bool IsBase64Type(const QString &TypeText);
    static bool IsHexType(const QString &TypeText);

    // Conversions of a text under the reader's formats.
    int ParseInteger(const QString &Text) const;
    qint64 ParseLargeInt(const QString &Text) const;
    double ParseFloat(const QString &Text) const;
    qint64 ParseCurrency(const QString &Text) const;
    QString ParseDecimal(const QString &Text) const;
    QDate ParseDate(const QString &Text) const;
    QTime ParseTime(const QString &Text) const;
    QDateTime ParseDateTime(const QString &Text) const;
    TImportDateTime ParseDateTimeValue(const QString &Text) const;
    // True for TrueText, False for FalseText (both ignoring case); any other text is no
    // Boolean of this format and raises EConvertError.
    static bool ParseBoolean(const QString &Text, const QString &FalseText,
                             const QString &TrueText);

    const QString &PreparedDateFormat() const { return m_dateFormat; }
    QChar PreparedDateSeparator() const { return m_dateSeparator; }
    const QString &PreparedTimeFormat() const { return m_timeFormat; }
    QChar PreparedTimeSeparator() const { return m_timeSeparator; }
    const TMDateTimeFormat &PreparedDateTimeFormat() const { return m_dateTimeFormat; }

    // The dataset side: field definitions for the mapped fields (each entry's SourceIndex and
    // SourceName set), the record cursor, and the current record's texts into a dataset.
    virtual void LoadFieldDefs(TFieldDefs &Defs);
    virtual void InitLoadRecords() { First(); }
    int GetRecordRowState() const { return 0; }
    virtual bool GetCurrentRecord() const { return !Eof(); }
    virtual void RestoreCurrentRecord(TDataSet &DataSet) = 0;
    virtual void GotoNextRecord() { Next(); }
    virtual bool RecognizeStream(const QByteArray &Stream) const = 0;

protected:
    void SetFieldNames(QStringList Names);
    const QByteArray &Stream() const { return m_stream; }
    void SetStream(QByteArray Stream) { m_stream = std::move(Stream); }
    // The field's bytes under the "0x", "bin.hex:" and "bin.base64:" prefixes, else the
    // text's own bytes.
    static QByteArray PrefixedBlob(const QString &Text);

private:
    void PrepareDateFormat();
    void PrepareTimeFormat();
    void PrepareDateTimeFormat();

    QByteArray m_stream;
    std::unique_ptr<TImportFieldDefs> m_fieldDefs;
    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex; // lower-cased name -> first index
    QHash<QString, int> m_exactIndex;
    std::unique_ptr<TImportFormatSettings> m_formatSettings;
    QString m_dateFormat;
    QChar m_dateSeparator;
    QString m_timeFormat;
    QChar m_timeSeparator;
    TMDateTimeFormat m_dateTimeFormat;
};
