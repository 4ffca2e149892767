#include "platform/xmlconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

struct TMXMLConfig::TElement {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    std::vector<TElement> children;
    bool operator==(const TElement &) const = default;
};

struct TMXMLConfig::TChange {
    enum Kind { Set, Delete, Put, Clear } kind = Set;
    QStringList path; // encoded segments
    QString value;
    TElement element;
};

namespace
{

using TElement = TMXMLConfig::TElement;
using TChange = TMXMLConfig::TChange;

const QString RootName = QStringLiteral("CONFIG");
// Deeper nesting than any settings file uses; guards the recursive writer.
constexpr int MaxDepth = 256;

TMXMLConfig::TBeforeCommitHook &beforeCommitHook()
{
    static TMXMLConfig::TBeforeCommitHook hook;
    return hook;
}

qint64 &spaceLimit()
{
    static qint64 limit = -1;
    return limit;
}

TElement emptyRoot()
{
    TElement root;
    root.name = RootName;
    return root;
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isPlainName(const QString &segment)
{
    if (segment.isEmpty())
        return false;
    const char16_t first = segment.front().unicode();
    if (!isAsciiLetter(first) && first != u'_')
        return false;
    for (qsizetype i = 1; i < segment.size(); ++i) {
        const char16_t c = segment.at(i).unicode();
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != u'_' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

// UTF-8, except that a lone surrogate gets the three bytes of its code point: valid text
// never holds those, so two segments never give the same bytes.
QByteArray segmentBytes(const QString &segment)
{
    QByteArray bytes;
    bytes.reserve(segment.size());
    for (qsizetype i = 0; i < segment.size(); ++i) {
        char32_t c = segment.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < segment.size() &&
            segment.at(i + 1).isLowSurrogate()) {
            // The pair is read in order: the arguments' order of evaluation is unspecified.
            c = QChar::surrogateToUcs4(segment.at(i), segment.at(i + 1));
            ++i;
        }
        if (c < 0x80) {
            bytes += char(c);
        } else if (c < 0x800) {
            bytes += char(0xC0 | (c >> 6));
            bytes += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += char(0xE0 | (c >> 12));
            bytes += char(0x80 | ((c >> 6) & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        } else {
            bytes += char(0xF0 | (c >> 18));
            bytes += char(0x80 | ((c >> 12) & 0x3F));
            bytes += char(0x80 | ((c >> 6) & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

// The reverse of segmentBytes for the bytes it can give; anything else comes out changed.
QString segmentFromBytes(const QByteArray &bytes)
{
    QString segment;
    qsizetype start = 0;
    for (qsizetype i = 0; i + 2 < bytes.size(); ++i) {
        const auto b0 = uchar(bytes.at(i)), b1 = uchar(bytes.at(i + 1)),
                   b2 = uchar(bytes.at(i + 2));
        if (b0 != 0xED || (b1 & 0xE0) != 0xA0 || (b2 & 0xC0) != 0x80)
            continue;
        segment += QString::fromUtf8(bytes.mid(start, i - start));
        segment += QChar(char16_t(0xD000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F)));
        i += 2;
        start = i + 1;
    }
    segment += QString::fromUtf8(bytes.mid(start));
    return segment;
}

// "_", then each byte: letters, digits, "-" and "." as they are, any other as "_XX".
QString escapedName(const QString &segment)
{
    static const char hex[] = "0123456789ABCDEF";
    QString result = QStringLiteral("_");
    for (const char byte : segmentBytes(segment)) {
        const auto c = static_cast<unsigned char>(byte);
        if (isAsciiLetter(c) || isAsciiDigit(c) || c == '-' || c == '.') {
            result.append(QLatin1Char(byte));
        } else {
            result.append(u'_');
            result.append(QLatin1Char(hex[c >> 4]));
            result.append(QLatin1Char(hex[c & 0xF]));
        }
    }
    return result;
}

// The segment whose escaped name this is, if any. A segment holding "/" is none: no key has
// it as one segment, and its escaped name is the spelling callers use to keep such a name
// in one element.
std::optional<QString> unescapedName(const QString &name)
{
    if (name.size() < 2 || name.front() != u'_')
        return std::nullopt;
    const auto hexValue = [](QChar h) {
        const char16_t c = h.unicode();
        return isAsciiDigit(c) ? int(c - u'0') : c >= u'A' && c <= u'F' ? int(c - u'A' + 10) : -1;
    };
    QByteArray bytes;
    for (qsizetype i = 1; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c > 0x7F)
            return std::nullopt;
        if (c != u'_') {
            bytes += char(c);
            continue;
        }
        if (i + 2 >= name.size())
            return std::nullopt;
        const int high = hexValue(name.at(i + 1)), low = hexValue(name.at(i + 2));
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += char(high * 16 + low);
        i += 2;
    }
    QString segment = segmentFromBytes(bytes);
    if (segment.contains(u'/') || escapedName(segment) != name)
        return std::nullopt;
    return segment;
}

// A plain name is its own element name unless it spells the escaped name of a segment that
// is escaped itself: then it is escaped too, so no two segments share an element. Plain names
// of files written before keep their elements, but for those that meant the same element as
// the escaped segment they spell.
bool isOwnName(QString segment)
{
    while (isPlainName(segment)) {
        std::optional<QString> inner = unescapedName(segment);
        if (!inner)
            return true;
        segment = std::move(*inner);
    }
    return false;
}

QStringList splitPath(const QString &path)
{
    QStringList segments = path.split(u'/');
    for (QString &segment : segments) {
        if (segment.isEmpty())
            throw EXMLConfigError(QStringLiteral("A part of the pathname is invalid (missing)"));
        segment = TMXMLConfig::EncodeSegment(segment);
    }
    return segments;
}

// Values are stored as they are, but for characters XML 1.0 cannot hold, not even as
// references (controls but tab and line ends, U+FFFE, U+FFFF, lone surrogates): a value holding
// one is written escaped ("\\" for a backslash, "\\uXXXX" for each such UTF-16 unit), and the
// element names it in this attribute, with its namespace declared so that any XML reader takes
// the file. No key is an attribute of these names (keys never hold a colon), and files of
// earlier releases have no such attribute, so their values read as written.
const QString EscapedMarker = QStringLiteral("quornell:escaped");
const QString EscapedNamespace = QStringLiteral("xmlns:quornell");
const QString EscapedNamespaceUri = QStringLiteral("urn:quornell:settings");

bool xmlHolds(const QString &text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    if (QChar::isHighSurrogate(c))
        return i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    if (QChar::isLowSurrogate(c))
        return i > 0 && text.at(i - 1).isHighSurrogate();
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD);
}

bool needsEscape(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!xmlHolds(text, i))
            return true;
    return false;
}

QString escapedValue(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\\') {
            result += QLatin1String("\\\\");
        } else if (xmlHolds(text, i)) {
            result += QChar(c);
        } else {
            result += QLatin1String("\\u");
            for (int shift = 12; shift >= 0; shift -= 4)
                result += QLatin1Char(hex[(c >> shift) & 0xF]);
        }
    }
    return result;
}

// The value escapedValue gave; none for text it cannot give.
std::optional<QString> unescapedValue(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\\') {
            result += c;
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == u'\\') {
            result += c;
            ++i;
            continue;
        }
        if (i + 5 >= text.size() || text.at(i + 1) != u'u')
            return std::nullopt;
        char16_t code = 0;
        for (qsizetype k = i + 2; k < i + 6; ++k) {
            const char16_t h = text.at(k).unicode();
            const int digit = isAsciiDigit(h)          ? h - u'0'
                              : h >= u'A' && h <= u'F' ? h - u'A' + 10
                                                       : -1;
            if (digit < 0)
                return std::nullopt;
            code = char16_t(code * 16 + digit);
        }
        result += QChar(code);
        i += 5;
    }
    return result;
}

const TElement *findChild(const TElement &parent, const QString &name)
{
    for (const TElement &child : parent.children) {
        if (child.name == name)
            return &child;
    }
    return nullptr;
}

TElement *findChild(TElement &parent, const QString &name)
{
    return const_cast<TElement *>(findChild(std::as_const(parent), name));
}

// The element named by the first `count` segments, or null.
const TElement *findElement(const TElement &root, const QStringList &segments, qsizetype count)
{
    const TElement *e = &root;
    for (qsizetype i = 0; i < count && e; ++i)
        e = findChild(*e, segments.at(i));
    return e;
}

TElement &ensureElement(TElement &root, const QStringList &segments, qsizetype count)
{
    TElement *e = &root;
    for (qsizetype i = 0; i < count; ++i) {
        TElement *child = findChild(*e, segments.at(i));
        if (!child) {
            e->children.push_back(TElement{segments.at(i), {}, {}});
            child = &e->children.back();
        }
        e = child;
    }
    return *e;
}

const QString *findAttribute(const TElement &e, const QString &name)
{
    for (const auto &attribute : e.attributes) {
        if (attribute.first == name)
            return &attribute.second;
    }
    return nullptr;
}

bool setAttribute(TElement &root, const QStringList &segments, const QString &value)
{
    TElement &e = ensureElement(root, segments, segments.size() - 1);
    for (auto &attribute : e.attributes) {
        if (attribute.first == segments.back()) {
            if (attribute.second == value)
                return false;
            attribute.second = value;
            return true;
        }
    }
    e.attributes.emplace_back(segments.back(), value);
    return true;
}

bool removeElement(TElement &root, const QStringList &segments)
{
    TElement *parent = const_cast<TElement *>(findElement(root, segments, segments.size() - 1));
    if (!parent)
        return false;
    auto &children = parent->children;
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->name == segments.back()) {
            children.erase(it);
            return true;
        }
    }
    return false;
}

bool putElement(TElement &root, const QStringList &segments, const TElement &element)
{
    TElement &parent = ensureElement(root, segments, segments.size() - 1);
    if (TElement *existing = findChild(parent, segments.back())) {
        if (*existing == element)
            return false;
        *existing = element;
        return true;
    }
    parent.children.push_back(element);
    return true;
}

bool apply(TElement &root, const TChange &change)
{
    switch (change.kind) {
    case TChange::Set:
        return setAttribute(root, change.path, change.value);
    case TChange::Delete:
        return removeElement(root, change.path);
    case TChange::Put:
        return putElement(root, change.path, change.element);
    case TChange::Clear:
        root = emptyRoot();
        return true;
    }
    return false;
}

QString readerError(const QString &fileName, const QXmlStreamReader &reader)
{
    return QStringLiteral("%1: %2 (line %3, column %4)")
        .arg(QDir::toNativeSeparators(fileName), reader.errorString(),
             QString::number(reader.lineNumber()), QString::number(reader.columnNumber()));
}

// The document of the file; an empty one when the file does not exist or holds nothing.
TElement readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return emptyRoot();
    if (!file.open(QIODevice::ReadOnly))
        throw EXMLConfigError(QStringLiteral("Cannot read %1: %2")
                                  .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    const QByteArray data = file.readAll();
    if (data.trimmed().isEmpty())
        return emptyRoot();

    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    TElement root;
    std::vector<TElement *> open;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            TElement *e;
            if (open.empty()) {
                if (reader.qualifiedName() != RootName)
                    throw EXMLConfigError(QStringLiteral("XML file has wrong root element name"));
                e = &root;
                e->name = RootName;
            } else {
                if (open.size() >= MaxDepth) {
                    throw EXMLConfigError(QStringLiteral("%1: elements nested too deeply")
                                              .arg(QDir::toNativeSeparators(fileName)));
                }
                open.back()->children.push_back(
                    TElement{reader.qualifiedName().toString(), {}, {}});
                e = &open.back()->children.back();
            }
            QStringList escaped;
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                if (attribute.qualifiedName() == EscapedMarker)
                    escaped = attribute.value().toString().split(u' ', Qt::SkipEmptyParts);
                else if (attribute.qualifiedName() != EscapedNamespace)
                    e->attributes.emplace_back(attribute.qualifiedName().toString(),
                                               attribute.value().toString());
            }
            for (auto &attribute : e->attributes) {
                if (!escaped.contains(attribute.first))
                    continue;
                std::optional<QString> value = unescapedValue(attribute.second);
                if (!value)
                    throw EXMLConfigError(
                        QStringLiteral("%1: the escaped value of \"%2\" (line %3) is damaged")
                            .arg(QDir::toNativeSeparators(fileName), attribute.first,
                                 QString::number(reader.lineNumber())));
                attribute.second = std::move(*value);
            }
            open.push_back(e);
        } else if (token == QXmlStreamReader::EndElement) {
            open.pop_back();
        }
    }
    if (reader.hasError())
        throw EXMLConfigError(readerError(fileName, reader));
    return root;
}

void writeElement(QXmlStreamWriter &writer, const TElement &e)
{
    writer.writeStartElement(e.name);
    QStringList escaped;
    for (const auto &attribute : e.attributes) {
        if (needsEscape(attribute.second)) {
            escaped.append(attribute.first);
            writer.writeAttribute(attribute.first, escapedValue(attribute.second));
        } else {
            writer.writeAttribute(attribute.first, attribute.second);
        }
    }
    if (!escaped.isEmpty()) {
        writer.writeAttribute(EscapedNamespace, EscapedNamespaceUri);
        writer.writeAttribute(EscapedMarker, escaped.join(u' '));
    }
    for (const TElement &child : e.children)
        writeElement(writer, child);
    writer.writeEndElement();
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes all of data, or sets errno and returns false. A write that makes no progress is taken
// for a full disk.
bool writeAll(int fd, const QByteArray &data)
{
    qint64 written = 0;
    while (written < data.size()) {
        qint64 chunk = data.size() - written;
        const qint64 limit = spaceLimit();
        if (limit >= 0 && written + chunk > limit)
            chunk = limit - written;
        if (chunk <= 0) {
            errno = ENOSPC;
            return false;
        }
        const ssize_t n = ::write(fd, data.constData() + written, size_t(chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        written += n;
    }
    return true;
}

// The new content goes to a temporary file beside the old one, is made durable and checked,
// and only then renamed over it: on any failure the old file stays as it was. (QSaveFile can
// report success after its buffer failed to reach a full disk.)
void writeFile(const QString &fileName, const TElement &root)
{
    const QString shownName = QDir::toNativeSeparators(fileName);
    auto failure = [&](const QString &reason) {
        return EXMLConfigError(QStringLiteral("Cannot write %1: %2").arg(shownName, reason));
    };

    QByteArray data;
    {
        QXmlStreamWriter writer(&data);
        writer.setAutoFormatting(true);
        writer.setAutoFormattingIndent(2);
        writer.writeStartDocument();
        writeElement(writer, root);
        writer.writeEndDocument();
        if (writer.hasError())
            throw failure(QStringLiteral("the document could not be written"));
    }

    // A settings file that is a link keeps the link: the file it points to is replaced.
    const QFileInfo info(fileName);
    const QString target = info.isSymLink() ? info.symLinkTarget() : fileName;
    const QByteArray path = QFile::encodeName(target);
    QByteArray temp = path + QByteArrayLiteral(".XXXXXX");
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC); // mode 0600
    if (fd < 0)
        throw failure(systemError(errno));
    auto discard = [&](int error) {
        ::close(fd);
        ::unlink(temp.constData());
        return failure(systemError(error));
    };
    if (!writeAll(fd, data))
        throw discard(errno);
    if (::fsync(fd) != 0)
        throw discard(errno);
    struct stat st {
    };
    if (::fstat(fd, &st) != 0)
        throw discard(errno);
    if (st.st_size != data.size())
        throw discard(EIO);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        throw failure(systemError(error));
    }
    if (const auto &hook = beforeCommitHook(); hook && !hook(fileName)) {
        ::unlink(temp.constData());
        throw failure(QStringLiteral("the write was interrupted"));
    }
    if (::rename(temp.constData(), path.constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        throw failure(systemError(error));
    }
    // The rename itself lasts once the folder is on disk; a folder that cannot be synced
    // still holds the complete new file.
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

bool parseInt(const QString &text, int &value)
{
    qsizetype i = 0;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+'))
        i = 1;
    if (i >= text.size())
        return false;
    for (qsizetype j = i; j < text.size(); ++j) {
        if (!isAsciiDigit(text.at(j).unicode()))
            return false;
    }
    bool ok = false;
    const int result = text.toInt(&ok, 10);
    if (ok)
        value = result;
    return ok;
}

} // namespace

TMXMLConfig::TMXMLConfig() : m_root(std::make_unique<TElement>(emptyRoot())) {}

TMXMLConfig::~TMXMLConfig()
{
    if (m_flushFailed)
        return;
    try {
        Flush();
    } catch (...) {
        // Owners flush before releasing the store and report failures there.
    }
}

void TMXMLConfig::SetFileName(const QString &FileName)
{
    m_fileName = FileName;
    m_changes.clear();
    m_modified = false;
    m_loadFailed = false;
    m_flushFailed = false;
    *m_root = emptyRoot();
    if (FileName.isEmpty())
        return;
    try {
        *m_root = readFile(FileName);
    } catch (...) {
        m_loadFailed = true;
        throw;
    }
}

QString TMXMLConfig::EncodeSegment(const QString &Segment)
{
    return isOwnName(Segment) ? Segment : escapedName(Segment);
}

QString TMXMLConfig::GetText(const QString &Path, const QString &Default) const
{
    const QStringList segments = splitPath(Path);
    const TElement *e = findElement(*m_root, segments, segments.size() - 1);
    if (!e)
        return Default;
    const QString *value = findAttribute(*e, segments.back());
    return value ? *value : Default;
}

int TMXMLConfig::GetInt(const QString &Path, int Default) const
{
    const QString text = GetText(Path, QString());
    int value = Default;
    return parseInt(text, value) ? value : Default;
}

bool TMXMLConfig::GetBool(const QString &Path, bool Default) const
{
    const QString text = GetText(Path, QString());
    if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        return false;
    return Default;
}

int TMXMLConfig::GetItemCount(const QString &CountPath, const QString &ItemFormat) const
{
    const int stored = GetInt(CountPath, 0);
    if (stored <= 0)
        return 0;
    const qsizetype slash = ItemFormat.lastIndexOf(u'/');
    const QString last = ItemFormat.mid(slash + 1);
    const qsizetype marker = last.indexOf(QLatin1String("%1"));
    if (marker < 0)
        return 0;
    const QString prefix = last.left(marker);
    const QString suffix = last.mid(marker + 2);
    const TElement *parent = m_root.get();
    if (slash >= 0) {
        const QStringList segments = splitPath(ItemFormat.left(slash));
        parent = findElement(*m_root, segments, segments.size());
    }
    if (!parent)
        return 0;
    int highest = -1;
    auto consider = [&](const QString &name) {
        if (name.size() <= prefix.size() + suffix.size() || !name.startsWith(prefix) ||
            !name.endsWith(suffix))
            return;
        const QStringView digits =
            QStringView(name).mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (digits.size() > 1 && digits.front() == u'0')
            return;
        for (const QChar c : digits)
            if (!isAsciiDigit(c.unicode()))
                return;
        bool ok = false;
        const int index = digits.toInt(&ok);
        if (ok && index < stored && index > highest)
            highest = index;
    };
    for (const TElement &child : parent->children)
        consider(child.name);
    for (const auto &attribute : parent->attributes)
        consider(attribute.first);
    return highest + 1;
}

void TMXMLConfig::SetText(const QString &Path, const QString &Value)
{
    TChange change;
    change.kind = TChange::Set;
    change.path = splitPath(Path);
    change.value = Value;
    if (apply(*m_root, change))
        Record(std::move(change));
}

void TMXMLConfig::SetInt(const QString &Path, int Value)
{
    SetText(Path, QString::number(Value));
}

void TMXMLConfig::SetBool(const QString &Path, bool Value)
{
    SetText(Path, Value ? QStringLiteral("True") : QStringLiteral("False"));
}

void TMXMLConfig::DeletePath(const QString &Path)
{
    TChange change;
    change.kind = TChange::Delete;
    change.path = splitPath(Path);
    if (apply(*m_root, change))
        Record(std::move(change));
}

void TMXMLConfig::CopyPath(const QString &Source, const QString &Dest)
{
    const QStringList from = splitPath(Source);
    const TElement *source = findElement(*m_root, from, from.size());
    if (!source) {
        DeletePath(Dest);
        return;
    }
    TChange change;
    change.kind = TChange::Put;
    change.path = splitPath(Dest);
    change.element = *source;
    change.element.name = change.path.back();
    if (apply(*m_root, change))
        Record(std::move(change));
}

void TMXMLConfig::Clear()
{
    *m_root = emptyRoot();
    // Everything recorded before is gone with the old root.
    m_changes.clear();
    TChange change;
    change.kind = TChange::Clear;
    m_changes.push_back(std::move(change));
}

void TMXMLConfig::Record(TChange Change)
{
    if (Change.kind == TChange::Set) {
        // A later set of the same key makes an earlier one useless: it recreates its path.
        for (auto it = m_changes.begin(); it != m_changes.end(); ++it) {
            if (it->kind == TChange::Set && it->path == Change.path) {
                m_changes.erase(it);
                break;
            }
        }
    }
    m_changes.push_back(std::move(Change));
    m_modified = true;
    m_flushFailed = false;
}

void TMXMLConfig::Flush()
{
    if (m_fileName.isEmpty() || !m_modified || m_loadFailed)
        return;
    // Other stores may have written the file since it was read: replay this store's changes
    // onto what it holds now.
    TElement merged;
    try {
        merged = readFile(m_fileName);
        for (const TChange &change : m_changes)
            apply(merged, change);
        writeFile(m_fileName, merged);
    } catch (...) {
        m_flushFailed = true;
        throw;
    }
    m_flushFailed = false;
    *m_root = std::move(merged);
    m_changes.clear();
    m_modified = false;
}

void TMXMLConfig::SetBeforeCommitHook(TBeforeCommitHook Hook)
{
    beforeCommitHook() = std::move(Hook);
}

void TMXMLConfig::SetSpaceLimit(qint64 Bytes)
{
    spaceLimit() = Bytes;
}
