/*
 * Holds unrelated helpers used around the program: copying menus, encoding text for addresses,
 * dropping quoted text, building a search address, mapping item types to images and starting
 * programs. The search helpers form a chain: OpenWebSearch asks WebSearchURL for the address,
 * which encodes the text with URLEncode and falls back to DocumentationSearch when no site is
 * given. The functions keep no changing state between calls.
 */
#include "core/commonfuncs.h"

#include "core/helpers.h"
#include "core/launchprogramthread.h"
#include "platform/exception.h"

#include <QDesktopServices>
#include <QMenu>
#include <QUrlQuery>

// Appends to Target without clearing it first, so a second call adds the entries again. Without a
// source or a target nothing happens.
void CopyMenuItems(const QMenu *Source, QMenu *Target)
{
    if (!Source || !Target)
        return;
    for (QAction *item : Source->actions()) {
        if (item->isSeparator()) {
            Target->addSeparator()->setVisible(item->isVisible());
            continue;
        }
        // An entry that opens a submenu gets a new menu owned by Target, filled by calling this
        // function again. Its enabled, visible and tooltip state belongs to the menu's own action,
        // hence menuAction().
        if (QMenu *sub = item->menu()) {
            QMenu *copy = Target->addMenu(item->icon(), item->text());
            copy->menuAction()->setEnabled(item->isEnabled());
            copy->menuAction()->setVisible(item->isVisible());
            copy->menuAction()->setToolTip(item->toolTip());
            CopyMenuItems(sub, copy);
            continue;
        }
        // The copy is a child of Target and is destroyed with it. The connection made below has
        // the original as its context object, so it ends when the original is destroyed and the
        // captured pointer is not used after that.
        auto *copy = new QAction(item->icon(), item->text(), Target);
        copy->setCheckable(item->isCheckable());
        copy->setChecked(item->isChecked());
        copy->setEnabled(item->isEnabled());
        copy->setVisible(item->isVisible());
        copy->setShortcut(item->shortcut());
        copy->setToolTip(item->toolTip());
        copy->setStatusTip(item->statusTip());
        copy->setIconVisibleInMenu(item->isIconVisibleInMenu());
        copy->setData(item->data());
        copy->setActionGroup(item->actionGroup());
        // The copy acts through the original, so handlers that read the sender see its name.
        QObject::connect(copy, &QAction::triggered, item, [item] { item->trigger(); });
        Target->addAction(copy);
    }
}

void CopyMenuTree(const QMenu *Source, QMenu *Target) { CopyMenuItems(Source, Target); }

// Encodes the UTF-8 bytes one by one in the style of form data: a space becomes a plus sign, and a
// real plus sign has to be escaped. For example "a b+é" gives "a+b%2B%C3%A9".
QString URLEncode(const QString &Text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString result;
    for (const char ch : Text.toUtf8()) {
        // char may be signed; without the cast a byte such as 0xC3 could be negative and index
        // outside the hex digits.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '*' || c == '-' || c == '.' || c == '_' || c == '@')
            result += QChar(c);
        else if (c == ' ')
            result += u'+';
        else {
            result += u'%';
            result += QChar(hex[c >> 4]);
            result += QChar(hex[c & 15]);
        }
    }
    return result;
}

// Text after an opening quote waits in pending until the closing one arrives and drops it. For
// example "a 'b' c" gives "a  c" with both spaces, while the unclosed "a 'b" comes back whole.
QString RemoveQuotedParts(const QString &Text)
{
    QString result, pending;
    QChar closing;
    auto append = [&](QChar c) {
        if (closing.isNull())
            result += c;
        else
            pending += c;
    };
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (!closing.isNull() && c == closing) {
            pending.clear();
            closing = QChar();
        } else if (c == u'"' || c == u'\'' || c == u'`' || c == u'[') {
            closing = c == u'[' ? QChar(u']') : c;
            pending = c;
        } else if (c == u'\\') {
            // A backslash takes the next character with it, so an escaped quote neither opens nor
            // closes a part.
            append(c);
            if (i + 1 < Text.size())
                append(Text[++i]);
        } else
            append(c);
    }
    return result + pending;
}

namespace
{
// The documentation search of each server kind; {word} stands for the encoded text.
const char *DocumentationSearch(TDatabaseKind Kind)
{
    switch (Kind) {
    case DatabaseKind::MySQL:
        return "https://dev.mysql.com/doc/search/?q={word}";
    case DatabaseKind::PostgreSQL:
        return "https://www.postgresql.org/search/?u=%2Fdocs%2Fcurrent%2F&q={word}";
    case DatabaseKind::Oracle:
        return "https://docs.oracle.com/search/?q={word}";
    case DatabaseKind::Firebird:
        return "https://duckduckgo.com/?q=site%3Afirebirdsql.org+{word}";
    case DatabaseKind::SQLite:
        return "https://www.sqlite.org/search?s=d&q={word}";
    case DatabaseKind::Sybase:
        return "https://help.sap.com/docs/search?q={word}";
    case DatabaseKind::SQLServer:
        return "https://learn.microsoft.com/en-us/search/?terms={word}";
    default:
        return "https://duckduckgo.com/?q=SQL+{word}";
    }
}
} // namespace

QUrl WebSearchURL(const QString &WebSite, TDatabaseKind Kind, const QString &Text)
{
    if (Text.isEmpty())
        return QUrl();
    // A plain replace leaves the percent escapes in the address alone, whereas QString::arg would
    // read the %2 in %2F as a place marker.
    if (WebSite.isEmpty())
        return QUrl(QString::fromLatin1(DocumentationSearch(Kind))
                        .replace(QLatin1String("{word}"), URLEncode(Text)),
                    QUrl::StrictMode);
    // Kinds without a case keep 0, which leaves the pid parameter out.
    int code = 0;
    switch (Kind) {
    case DatabaseKind::MySQL: code = 3; break;
    case DatabaseKind::PostgreSQL: code = 4; break;
    case DatabaseKind::Oracle: code = 2; break;
    case DatabaseKind::Firebird: code = 5; break;
    case DatabaseKind::SQLite: code = 6; break;
    default: break;
    }
    // Trailing slashes go first, so that the path does not start with two. For MySQL and the text
    // "a b" the address ends in "/search/?pid=3&q=a+b".
    QString site = WebSite;
    while (site.endsWith(u'/'))
        site.chop(1);
    QString address = site + QStringLiteral("/search/?");
    if (code)
        address += QStringLiteral("pid=%1&").arg(code);
    address += QStringLiteral("q=") + URLEncode(Text);
    return QUrl(address, QUrl::StrictMode);
}

void OpenWebSearch(TDatabaseKind Kind, const QString &Text)
{
    if (Text.isEmpty())
        return;
    QDesktopServices::openUrl(WebSearchURL(QStringLiteral(QUORNELL_WEB_SITE), Kind, Text));
}

// The table is keyed by the numeric values of TItemType, so renumbering that type means changing
// the table too. Type 13 gives image 18, types 75 to 78 share image 73, and a type without an
// entry, such as 53, gives -1.
int ItemTypeImageIndex(TItemType Kind)
{
    static const int map[][2] = {
        {3, 10},  {4, 11},  {5, 12},  {6, 13},  {7, 14},  {8, 15},  {9, 16},  {10, 17}, {11, 20},
        {12, 21}, {13, 18}, {14, 19}, {15, 22}, {16, 23}, {17, 33}, {18, 34}, {19, 39}, {20, 40},
        {21, 65}, {22, 66}, {23, 24}, {24, 25}, {25, 26}, {26, 27}, {27, 28}, {28, 29}, {29, 30},
        {30, 31}, {31, 32}, {32, 35}, {33, 36}, {34, 45}, {35, 46}, {36, 37}, {37, 38}, {38, 41},
        {39, 42}, {40, 53}, {41, 54}, {42, 43}, {43, 44}, {44, 55}, {45, 56}, {46, 74}, {47, 75},
        {48, 76}, {49, 77}, {50, 78}, {51, 79}, {52, 80}, {55, 47}, {56, 48}, {57, 49}, {58, 50},
        {59, 57}, {60, 58}, {61, 59}, {62, 60}, {63, 61}, {64, 62}, {65, 63}, {66, 64}, {67, 67},
        {68, 68}, {69, 69}, {70, 70}, {71, 51}, {72, 52}, {73, 71}, {74, 72}, {75, 73}, {76, 73},
        {77, 73}, {78, 73}};
    for (const auto &entry : map) {
        if (entry[0] == Kind)
            return entry[1];
    }
    return -1;
}

void LaunchProgram(const QString &ProgramName, const QStringList &Parameters, bool SpaceSeparated,
                   const QString &ConsoleTitle, const QStringList &Environment)
{
    try {
        // The fields are filled before start(), because the new thread may read them from then on.
        // The handler covers creating and starting the thread; an exception inside the running
        // thread cannot reach it.
        auto *thread = new TLaunchProgramThread;
        thread->ConsoleTitle = ConsoleTitle;
        thread->ProgramName = ProgramName;
        thread->SetParameters(Parameters);
        thread->SpaceSeparated = SpaceSeparated;
        thread->Environment = Environment;
        thread->start();
    } catch (const std::exception &e) {
        ShowError(e);
    }
}
