/*
 * Gives the application's settings as typed values over an XML store of path-like keys, and
 * manages the global AppConfig object. Getters supply the default for a missing key, and several
 * also replace an unusable stored value, so callers need not check the range again. Setters put
 * the value into the store, where it waits for Flush or the destructor. Settings of one server
 * kind get their key from KindSection, and an empty section turns the access into a no-op.
 * CreateAppConfig has to run before AppConfig is used, and ReleaseAppConfig ends its life.
 */
#include "core/appconfig.h"

#include "core/configfolder.h"
#include "core/helpers.h"
#include "platform/xmlconfig.h"

#include <QLocale>

#include <cmath>

TAppConfig *AppConfig = nullptr;

namespace
{

// The panel's name is appended, as in "ChildCtrl/HeightPercent/DataPanel".
const QString HeightPercentKey = QStringLiteral("ChildCtrl/HeightPercent/");
constexpr int DefaultTreeWidth = 245;
constexpr int DefaultPageSize = 1000;
constexpr double DefaultHeight = 0.5;
// Limits the entries looked at, blank ones included, not the entries stored.
constexpr int MaxObjectsFilters = 10;

QString configFileName()
{
    return ConfigFileName(QStringLiteral("config.xml"));
}

// Used only as the fallback for a console that is not stored. Kinds such as Sybase or DB2 have an
// options section but no default here, so they start out empty.
QString defaultConsole(TDatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::MySQL:
        return QStringLiteral("mysql");
    case DatabaseKind::PostgreSQL:
        return QStringLiteral("psql");
    case DatabaseKind::Oracle:
        return QStringLiteral("sqlplus");
    case DatabaseKind::Firebird:
        return QStringLiteral("isql");
    case DatabaseKind::SQLite:
        return QStringLiteral("sqlite3");
    default:
        return QString();
    }
}

// Grouping is switched off both ways. Where "." is the group separator, "0.5" is then refused
// instead of being read as a grouped number, and the caller can try the C form.
QLocale userNumberLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

} // namespace

// The result ends in a slash so that a setting's name can be appended, as in
// "Options/MySQL/Console". These strings are keys of the stored file, so keep their spelling,
// including the case in "SQlServer".
QString KindSection(TDatabaseKind Kind)
{
    switch (Kind) {
    case DatabaseKind::MySQL:
        return QStringLiteral("Options/MySQL/");
    case DatabaseKind::PostgreSQL:
        return QStringLiteral("Options/PostgreSQL/");
    case DatabaseKind::Oracle:
        return QStringLiteral("Options/Oracle/");
    case DatabaseKind::Sybase:
        return QStringLiteral("Options/Sybase/");
    case DatabaseKind::Firebird:
        return QStringLiteral("Options/Firebird/");
    case DatabaseKind::SQLServer:
        return QStringLiteral("Options/SQlServer/");
    case DatabaseKind::SQLite:
        return QStringLiteral("Options/SQLite/");
    case DatabaseKind::DB2:
        return QStringLiteral("Options/DB2/");
    default:
        return QString();
    }
}

TAppConfig::TAppConfig() : m_store(std::make_unique<TMXMLConfig>())
{
    m_store->SetFileName(configFileName());
}

// LoadError must not be null. It is written only on failure, so the caller passes in an empty
// string to tell success from error.
TAppConfig::TAppConfig(QString *LoadError) : m_store(std::make_unique<TMXMLConfig>())
{
    try {
        const QString fileName = configFileName();
        m_store->SetFileName(fileName);
        // Without a file name there is nothing to parse, so the reason is fetched from the folder
        // code; parse errors arrive as exceptions below.
        if (fileName.isEmpty())
            *LoadError = ConfigFolderError();
    } catch (const Exception &e) {
        *LoadError = e.message();
    }
}

TAppConfig::~TAppConfig()
{
    // The store is still alive here, as members are destroyed only after the destructor's body.
    Flush();
}

void TAppConfig::Flush()
{
    FlushShowingError(*m_store);
}

bool TAppConfig::GetShowConnectionTree() const
{
    return m_store->GetBool(QStringLiteral("View/ConnectionTree"), true);
}

void TAppConfig::SetShowConnectionTree(bool Value)
{
    m_store->SetBool(QStringLiteral("View/ConnectionTree"), Value);
}

int TAppConfig::GetConnectionTreeWidth() const
{
    const int width = m_store->GetInt(QStringLiteral("View/ConnectionTreeWidth"), DefaultTreeWidth);
    // A stored zero or negative width would hide the tree, so it reads as the default.
    return width > 0 ? width : DefaultTreeWidth;
}

void TAppConfig::SetConnectionTreeWidth(int Value)
{
    m_store->SetInt(QStringLiteral("View/ConnectionTreeWidth"), Value);
}

int TAppConfig::GetViewIconStyle() const
{
    return m_store->GetInt(QStringLiteral("View/IconStyle"), 3);
}

void TAppConfig::SetViewIconStyle(int Value)
{
    m_store->SetInt(QStringLiteral("View/IconStyle"), Value);
}

bool TAppConfig::GetSQLPreviewShowFull() const
{
    return m_store->GetBool(QStringLiteral("SQLPreview/ShowFull"), false);
}

void TAppConfig::SetSQLPreviewShowFull(bool Value)
{
    m_store->SetBool(QStringLiteral("SQLPreview/ShowFull"), Value);
}

// A missing key gives an empty text, which fails both conversions and ends as the default of 0.5.
double TAppConfig::GetHeightPercent(const QString &Name) const
{
    const QString text = m_store->GetText(HeightPercentKey + Name, QString());
    bool ok = false;
    double value = userNumberLocale().toDouble(text, &ok);
    // Also accept the C form, so a file written under another locale is still understood.
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    // Written as a negated range test so that NaN, which fails every comparison, is turned away as
    // well.
    if (!ok || !(value > 0.0 && value < 1.0))
        return DefaultHeight;
    return value;
}

void TAppConfig::SetHeightPercent(const QString &Name, double Value)
{
    // The negated test catches NaN along with zero and negative values, and isfinite catches
    // infinity. The upper bound of the range is applied on reading, in GetHeightPercent.
    if (!(Value > 0.0) || !std::isfinite(Value))
        return;
    // Cut to four decimals. The small allowance keeps a stored value such as 0.2899
    // (2898.9999... after the multiplication) from shrinking on every save.
    const double cut = std::floor(Value * 10000.0 + 1e-6) / 10000.0;
    // The shortest form that reads back as the same number is written, so 0.33339, cut to 0.3333,
    // is stored as "0.3333", or "0,3333" under a locale with a decimal comma.
    m_store->SetText(HeightPercentKey + Name,
                     userNumberLocale().toString(cut, 'g', QLocale::FloatingPointShortest));
}

double TAppConfig::GetDataPanelHeight() const
{
    return GetHeightPercent(QStringLiteral("DataPanel"));
}

void TAppConfig::SetDataPanelHeight(double Value)
{
    SetHeightPercent(QStringLiteral("DataPanel"), Value);
}

QString TAppConfig::GetConsole(TDatabaseKind Kind) const
{
    const QString section = KindSection(Kind);
    // Checked before the key is built; without a section the bare name "Console" would be a key
    // shared by unrelated kinds.
    if (section.isEmpty())
        return QString();
    return m_store->GetText(section + QStringLiteral("Console"), defaultConsole(Kind));
}

void TAppConfig::SetConsole(TDatabaseKind Kind, const QString &Value)
{
    const QString section = KindSection(Kind);
    if (!section.isEmpty())
        m_store->SetText(section + QStringLiteral("Console"), Value);
}

QString TAppConfig::GetClientLibrary(TDatabaseKind Kind) const
{
    const QString section = KindSection(Kind);
    if (section.isEmpty())
        return QString();
    return m_store->GetText(section + QStringLiteral("Library"), QString());
}

void TAppConfig::SetClientLibrary(TDatabaseKind Kind, const QString &Value)
{
    const QString section = KindSection(Kind);
    if (!section.isEmpty())
        m_store->SetText(section + QStringLiteral("Library"), Value);
}

int TAppConfig::GetPageSize() const
{
    const int size = m_store->GetInt(QStringLiteral("Dataset/PageSize"), DefaultPageSize);
    // Callers can rely on a positive page size, whatever the file holds.
    return size > 0 ? size : DefaultPageSize;
}

void TAppConfig::SetPageSize(int Value)
{
    m_store->SetInt(QStringLiteral("Dataset/PageSize"), Value);
}

bool TAppConfig::GetFindCaseSensitive() const
{
    return m_store->GetBool(QStringLiteral("FindOptions/CaseSensitive"), false);
}

void TAppConfig::SetFindCaseSensitive(bool Value)
{
    m_store->SetBool(QStringLiteral("FindOptions/CaseSensitive"), Value);
}

bool TAppConfig::GetFindWholeWord() const
{
    return m_store->GetBool(QStringLiteral("FindOptions/WholeWord"), false);
}

void TAppConfig::SetFindWholeWord(bool Value)
{
    m_store->SetBool(QStringLiteral("FindOptions/WholeWord"), Value);
}

bool TAppConfig::GetFindRegExpr() const
{
    // The space before "RegExpr" is part of the key. The setter uses the same text, and the two
    // have to stay identical for the option to be read back.
    return m_store->GetBool(QStringLiteral("FindOptions/ RegExpr"), false);
}

void TAppConfig::SetFindRegExpr(bool Value)
{
    m_store->SetBool(QStringLiteral("FindOptions/ RegExpr"), Value);
}

int TAppConfig::GetFindDirection() const
{
    return m_store->GetInt(QStringLiteral("FindOptions/Direction"), 0);
}

void TAppConfig::SetFindDirection(int Value)
{
    m_store->SetInt(QStringLiteral("FindOptions/Direction"), Value);
}

bool TAppConfig::GetMainWindowMaximized() const
{
    return m_store->GetBool(QStringLiteral("MainWindow/Maximized"), false);
}

void TAppConfig::SetMainWindowMaximized(bool Value)
{
    m_store->SetBool(QStringLiteral("MainWindow/Maximized"), Value);
}

// Edges that were never stored read as 0, so without saved bounds the result is an empty
// rectangle, which the caller can detect with IsEmpty.
TBoundsRect TAppConfig::GetMainWindowBounds() const
{
    TBoundsRect bounds;
    bounds.Left = m_store->GetInt(QStringLiteral("MainWindow/Left"), 0);
    bounds.Top = m_store->GetInt(QStringLiteral("MainWindow/Top"), 0);
    bounds.Right = m_store->GetInt(QStringLiteral("MainWindow/Right"), 0);
    bounds.Bottom = m_store->GetInt(QStringLiteral("MainWindow/Bottom"), 0);
    return bounds;
}

void TAppConfig::SetMainWindowBounds(const TBoundsRect &Bounds)
{
    // Refusing an empty rectangle keeps the last usable bounds in the store.
    if (Bounds.IsEmpty())
        return;
    m_store->SetInt(QStringLiteral("MainWindow/Left"), Bounds.Left);
    m_store->SetInt(QStringLiteral("MainWindow/Top"), Bounds.Top);
    m_store->SetInt(QStringLiteral("MainWindow/Right"), Bounds.Right);
    m_store->SetInt(QStringLiteral("MainWindow/Bottom"), Bounds.Bottom);
}

QStringList TAppConfig::GetObjectsFilters() const
{
    QStringList filters;
    // "%1" is the item's number, counted from 0, in both the key pattern here and the look-up
    // below.
    const int count = m_store->GetItemCount(QStringLiteral("ObjectsFilters/Count"),
                                            QStringLiteral("ObjectsFilters/Filter%1"));
    for (int i = 0; i < count; ++i) {
        const QString filter =
            m_store->GetText(QStringLiteral("ObjectsFilters/Filter%1").arg(i), QString());
        // An item may be missing or blank in the file, so the result can be shorter than the
        // count.
        if (!filter.isEmpty())
            filters.append(filter);
    }
    return filters;
}

void TAppConfig::SetObjectsFilters(const QStringList *Filters)
{
    if (!Filters)
        return;
    int count = 0;
    // The loop index runs over the input while count numbers what is kept, so the stored items
    // have no gaps: "a", "", "b" become Filter0 "a" and Filter1 "b" with a count of 2. An eleventh
    // entry is not looked at even if earlier ones were blank.
    for (qsizetype i = 0; i < Filters->size() && i < MaxObjectsFilters; ++i) {
        const QString filter = TrimCtl(Filters->at(i));
        if (filter.isEmpty())
            continue;
        m_store->SetText(QStringLiteral("ObjectsFilters/Filter%1").arg(count), filter);
        ++count;
    }
    // Items left from a longer list are not cleared here; the count records how many belong to the
    // current one.
    m_store->SetInt(QStringLiteral("ObjectsFilters/Count"), count);
}

QString CreateAppConfig()
{
    // The old object goes first because its destructor flushes: the new one then reads a file that
    // already holds those changes.
    delete AppConfig;
    // Keeps the global from pointing at the deleted object while the new one is being built.
    AppConfig = nullptr;
    QString error;
    // The object is made even when loading fails, so a returned error does not mean that AppConfig
    // is null.
    AppConfig = new TAppConfig(&error);
    return error;
}

void ReleaseAppConfig()
{
    // Deleting runs the flush in the destructor. With no object the delete does nothing, so a
    // second call has no effect.
    delete AppConfig;
    AppConfig = nullptr;
}
