#pragma once

// Field values and binary streams as text and back, for the export and import formats: binary
// values as hexadecimal or base64 text, numbers with a chosen decimal and thousand separator.
// A stream is an in-memory byte stream (QBuffer); a null pointer stands for an absent one. A
// separator of QChar() (NUL) means none.

#include "platform/exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class QBuffer;
class TField;
struct TCell;

// Hexadecimal or base64 text that does not decode; the message names the 1-based position of
// the first offending character.
class EValueTextError : public Exception
{
public:
    using Exception::Exception;
};

// Two upper-case hexadecimal digits per byte; empty for an absent or empty stream.
QString StreamToHexText(const QBuffer *Stream);
QString FieldToHexText(const TField *Field);
// The stream becomes the bytes of the digit pairs (either case). Text that is not whole digit
// pairs raises EValueTextError and leaves the stream as it was; nothing without a stream.
void HexTextToStream(const QString &Text, QBuffer *Stream);

// Standard base64 with "=" padding and no line breaks; empty for an absent stream.
QString StreamToBase64Text(const QBuffer *Stream);
QString FieldToBase64Text(const TField *Field);
void Base64TextToStream(const QString &Text, QBuffer *Stream);
// The target becomes the decoded source (read from its start) with its position at 0; nothing
// when either is absent. White space is skipped; any other character outside the alphabet, or
// data after the padding, raises EValueTextError and leaves the target as it was.
void DecodeBase64Stream(QBuffer *Source, QBuffer *Target);

// A number text with "." as its decimal point, with Decimal in place of the point and Thousand
// between groups of three integer digits.
QString FormatNumberText(const QString &Text, QChar DecimalSeparator, QChar ThousandSeparator);
// The reverse: Decimal becomes the program's decimal point ("."), Thousand is dropped.
QString UnformatNumberText(const QString &Text, QChar DecimalSeparator, QChar ThousandSeparator);

// Byte-level forms of the above, for the exporters' inner loops. The separators are UTF-8 (empty
// for none).
QByteArray BytesToHexText(QByteArrayView Bytes);
void AppendHexText(QByteArray &Out, QByteArrayView Bytes);
QByteArray HexTextToBytes(QByteArrayView Text);
QByteArray BytesToBase64Text(QByteArrayView Bytes);
QByteArray Base64TextToBytes(QByteArrayView Text);
void AppendFormattedNumber(QByteArray &Out, QByteArrayView Text, QByteArrayView Decimal,
                           QByteArrayView Thousand);
// The bytes a field's value is written from: a BLOB's content, else its text as UTF-8.
QByteArray FieldBytes(const TField *Field);
QByteArray CellBytes(const TField *Field, const TCell &Cell);

// A text the XML export cannot write as it stands: an empty text (it would read as NULL),
// characters XML refuses (controls other than TAB, LF and CR, U+FFFE, U+FFFF, bytes that are no
// UTF-8), in element mode a text of white space only (readers drop it), in attribute mode a
// text that begins with the marker or with a binary one ("bin.hex:", "bin.base64:", any case). Such
// a text is written as the base64 of its bytes, marked by the data type XMLTextBase64Type
// (elements) or the prefix XMLTextBase64Prefix (attributes).
bool NeedsXMLTextEncoding(QByteArrayView Utf8, bool Attribute);
inline constexpr char XMLTextBase64Type[] = "text.base64";
inline constexpr char XMLTextBase64Prefix[] = "text.base64:";

// SQLite keeps each value's own class in a column without a declared type or of type BLOB, and
// the import reads an unmarked text there by these tests, the same on both sides: as the number
// it spells (exactly as SQLite gives the number back, a whole real with ".0", the negative zero
// "-0.0", or a number beyond the range, which SQLite reads as an infinity), or as binary under
// the prefixes "0x", "bin.hex:" and "bin.base64:" (any case). The XML export marks a text of
// such a column that would read so.
bool SpellsSQLiteNumber(QByteArrayView Text);
bool HasBinaryPrefix(QStringView Text);
bool HasBinaryPrefix(QByteArrayView Text);
// A SQLite real infinity as the delimited text and XML exports write it: a number beyond the
// range, which SQLite reads as that infinity (a text "inf" stays a text).
inline constexpr char SQLiteInfinityText[] = "9.0e+999";
inline constexpr char SQLiteNegativeInfinityText[] = "-9.0e+999";

// A column name as an XML element or attribute name: a character that a name cannot hold
// there (a blank, a leading digit, a colon, a letter outside the XML name ranges ...) is
// written as "_xHHHH_" with its UTF-16 code, as is a "_" that would read as the start of one.
// Names that need nothing stay as they are; DecodeXMLName gives every name back exactly.
QString EncodeXMLName(const QString &Name);
// The column name back from such an XML name.
QString DecodeXMLName(const QString &Name);
