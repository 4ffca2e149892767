#pragma once

#include "platform/exception.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Errors of the settings store: a file that cannot be parsed or written, an invalid key.
class EXMLConfigError : public Exception
{
public:
    using Exception::Exception;
};

// Key/value store over one XML file with the root element "CONFIG". A key "A/B/C" is the
// attribute C of the element B inside A; segments that are no plain XML names are encoded
// (EncodeSegment). The document lives in memory; Flush writes it atomically (mode 0600):
// the new content is on disk and checked before it replaces the old file, which any failure
// leaves as it was.
//
// Several stores may be open over one file. A flush re-reads the file and replays only the
// changes this store made (sets, deletes, copies, a clear) onto its current content, so
// stores never drop each other's keys. A file that fails to parse is never written.
class TMXMLConfig
{
public:
    TMXMLConfig();
    // Flushes, unless the last flush failed and nothing changed since; a failed write is
    // dropped here, so owners flush themselves first to report it.
    ~TMXMLConfig();
    TMXMLConfig(const TMXMLConfig &) = delete;
    TMXMLConfig &operator=(const TMXMLConfig &) = delete;

    // Reads the file when it exists. On a parse error the store keeps an empty document,
    // never writes the file and raises the error.
    void SetFileName(const QString &FileName);
    const QString &FileName() const { return m_fileName; }
    bool Modified() const { return m_modified; }
    // The file could not be read when its name was set.
    bool LoadFailed() const { return m_loadFailed; }

    // Reads never change the document; a missing key or a malformed value gives Default.
    QString GetText(const QString &Path, const QString &Default) const;
    int GetInt(const QString &Path, int Default) const;
    bool GetBool(const QString &Path, bool Default) const;
    // The integer at CountPath, trusted only as far as its items exist: at most one more than
    // the highest index i below it for which ItemFormat.arg(i) names an element or an
    // attribute. A damaged count must not make readers loop over items that are not there.
    int GetItemCount(const QString &CountPath, const QString &ItemFormat) const;

    // Creates missing elements; marks the document modified only on a real change.
    void SetText(const QString &Path, const QString &Value);
    void SetInt(const QString &Path, int Value);
    void SetBool(const QString &Path, bool Value);

    // Removes the element the path names with everything inside it; an attribute or a
    // missing element is left alone.
    void DeletePath(const QString &Path);
    // Makes the element Dest an exact copy of the element Source (its attributes and
    // children); a missing Source removes Dest.
    void CopyPath(const QString &Source, const QString &Dest);
    // Replaces the root by an empty "CONFIG"; does not by itself mark the document modified.
    void Clear();
    // Writes the file when the name is set and the document is modified.
    void Flush();

    static QString EncodeSegment(const QString &Segment);

    // Test hook, called after a flush has written its temporary file and before it
    // replaces the real one; returning false makes that write fail.
    using TBeforeCommitHook = std::function<bool(const QString &FileName)>;
    static void SetBeforeCommitHook(TBeforeCommitHook Hook);
    // Test hook for a full disk where none can be made: a flush that would write more than
    // Bytes bytes fails as the file system does when it is full. -1 turns it off.
    static void SetSpaceLimit(qint64 Bytes);

    struct TElement;
    struct TChange;

private:
    QString m_fileName;
    std::unique_ptr<TElement> m_root;
    std::vector<TChange> m_changes;
    bool m_modified = false;
    bool m_loadFailed = false;
    // The last flush failed and nothing changed since: release does not try again.
    bool m_flushFailed = false;

    void Record(TChange Change);
};
