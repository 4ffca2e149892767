#pragma once

#include "core/sharedtypes.h"

#include <QString>
#include <QStringList>
#include <memory>

class TMXMLConfig;

// Window bounds as left, top, right and bottom edges; empty when it has no area.
struct TBoundsRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool IsEmpty() const { return Left >= Right || Top >= Bottom; }
    bool operator==(const TBoundsRect &) const = default;
};

// The application settings in config.xml of the settings folder. Changes stay in memory
// until Flush or destruction; a flush writes only the keys this object changed into the
// file's current content, so the export and import settings saved meanwhile survive.
class TAppConfig
{
public:
    // Reads config.xml; raises EXMLConfigError when it cannot be parsed.
    TAppConfig();
    // Flushes (errors shown, not passed on).
    virtual ~TAppConfig();
    TAppConfig(const TAppConfig &) = delete;
    TAppConfig &operator=(const TAppConfig &) = delete;

    bool GetShowConnectionTree() const;
    void SetShowConnectionTree(bool Value);
    int GetConnectionTreeWidth() const;
    void SetConnectionTreeWidth(int Value);
    int GetViewIconStyle() const;
    void SetViewIconStyle(int Value);
    bool GetSQLPreviewShowFull() const;
    void SetSQLPreviewShowFull(bool Value);

    // Height of a named panel as a fraction of its frame, in (0, 1); 0.5 otherwise.
    double GetHeightPercent(const QString &Name) const;
    void SetHeightPercent(const QString &Name, double Value);
    double GetDataPanelHeight() const;
    void SetDataPanelHeight(double Value);

    // Kinds without an options section read empty and write nothing.
    QString GetConsole(TDatabaseKind Kind) const;
    void SetConsole(TDatabaseKind Kind, const QString &Value);
    QString GetClientLibrary(TDatabaseKind Kind) const;
    void SetClientLibrary(TDatabaseKind Kind, const QString &Value);

    int GetPageSize() const;
    void SetPageSize(int Value);

    bool GetFindCaseSensitive() const;
    void SetFindCaseSensitive(bool Value);
    bool GetFindWholeWord() const;
    void SetFindWholeWord(bool Value);
    bool GetFindRegExpr() const;
    void SetFindRegExpr(bool Value);
    int GetFindDirection() const;
    void SetFindDirection(int Value);

    bool GetMainWindowMaximized() const;
    void SetMainWindowMaximized(bool Value);
    TBoundsRect GetMainWindowBounds() const;
    // An empty rectangle writes nothing.
    void SetMainWindowBounds(const TBoundsRect &Bounds);

    // The stored filter texts, most recent first, empty ones left out.
    QStringList GetObjectsFilters() const;
    // Keeps the first ten entries, trimmed, empty ones dropped; null changes nothing.
    void SetObjectsFilters(const QStringList *Filters);

    // Writes the file when anything changed; a failed write is shown, not passed on.
    void Flush();

protected:
    TMXMLConfig &Store() const { return *m_store; }

private:
    // Keeps going over an empty document when the file cannot be parsed; the file is then
    // left alone for the run and the error is put into LoadError.
    explicit TAppConfig(QString *LoadError);
    friend QString CreateAppConfig();

    std::unique_ptr<TMXMLConfig> m_store;
};

// The options section of a server kind, "" for kinds that have none.
QString KindSection(TDatabaseKind Kind);

// The application settings of the run; null before CreateAppConfig and after
// ReleaseAppConfig.
extern TAppConfig *AppConfig;

// Makes AppConfig. A config.xml that cannot be parsed does not stop the start: the settings
// start from their defaults, that file is not written in this run, and the parser's error is
// returned for the caller to show (empty when all went well).
QString CreateAppConfig();
// Writes and releases AppConfig.
void ReleaseAppConfig();
