/*
 * Builds two icon lists that are addressed by fixed index, one for tree images and one for command
 * images. Both fill functions work the same way: they size the list with blank icons, then replace
 * individual slots from constant tables. Most icons are looked up by name in the icon theme, while
 * server icons are painted here as coloured drums. Tree slots for servers and object kinds get
 * their index from mapping functions, the remaining slots from MainImages constants. Sizing must
 * come first, because the later steps only replace slots and never append any.
 */
#include "shell/mainimages.h"

#include "controls/imagelist.h"
#include "core/commonfuncs.h"
#include "core/helpers.h"
#include "shell/itemdata.h"

#include <QPainter>
#include <QPainterPath>

namespace
{
// Pairs an object kind with a theme icon name. The kind is not a list index; FillTreeImages
// converts it with ItemTypeImageIndex.
struct TKindIcon {
    TItemType Kind;
    const char *Name;
};

// Object kinds; every folder kind shows a folder.
constexpr TKindIcon ObjectIcons[] = {
    {ItemType::Database, "drive-harddisk"},
    {ItemType::Schema, "x-office-address-book"},
    {ItemType::Table, "x-office-spreadsheet"},
    {ItemType::View, "x-office-spreadsheet-template"},
    {ItemType::Function, "application-x-executable"},
    {ItemType::Procedure, "system-run"},
    {ItemType::Trigger, "appointment-soon"},
    {ItemType::Package, "package-x-generic"},
    {ItemType::Tablespace, "drive-multidisk"},
    {ItemType::Sequence, "format-indent-more"},
    {ItemType::Event, "x-office-calendar"},
    {ItemType::Security, "security-medium"},
    {ItemType::User, "avatar-default"},
    {ItemType::Role, "user-info"},
    {ItemType::Group, "system-users"},
    {ItemType::Type, "font-x-generic"},
    {ItemType::Language, "preferences-desktop-locale"},
    {ItemType::DatabaseLink, "insert-link"},
    {ItemType::Synonym, "inode-symlink"},
    {ItemType::Directory, "folder-remote"},
    {ItemType::MaterializedView, "x-office-presentation"},
    {ItemType::MaterializedViewLog, "text-x-generic"},
    {ItemType::JavaSource, "text-x-script"},
    {ItemType::JavaClass, "application-x-addon"},
    {ItemType::JavaResource, "image-x-generic"},
    {ItemType::Conversion, "object-rotate-right"},
    {ItemType::Domain, "format-text-bold"},
    {ItemType::RecycleBin, "user-trash-full"},
    {ItemType::DroppedObject, "text-x-generic-template"},
    {ItemType::XMLSchema, "text-html"},
    {ItemType::Aggregate, "accessories-calculator"},
    {ItemType::Cast, "object-flip-horizontal"},
    {ItemType::Operator, "list-add"},
    {ItemType::OperatorClass, "format-justify-fill"},
    {ItemType::ExceptionItem, "dialog-warning"},
    {ItemType::Query, "text-x-script"},
    {ItemType::GlobalVariables, "preferences-system"},
};

// Pairs a list index, used as it stands, with a theme icon name.
struct TIndexIcon {
    int Index;
    const char *Name;
};

// Each index must stay below MainImages::TreeImageCount; the highest here is 85 in a list of 86.
constexpr TIndexIcon OtherTreeIcons[] = {
    {MainImages::Connections, "network-workgroup"},
    {MainImages::SortAscending, "view-sort-ascending"},
    {MainImages::SortDescending, "view-sort-descending"},
    {MainImages::AutoCommitOn, "emblem-synchronizing"},
    {MainImages::AutoCommitOff, "emblem-important"},
};

// Row order is free, since each row carries its own index. Indexes without a row, such as 7 to 10,
// keep the blank icon that Resize put there.
constexpr TIndexIcon CommandIcons[] = {
    {MainImages::NewObject, "document-new"},
    {MainImages::Delete, "edit-delete"},
    {MainImages::Open, "document-open"},
    {MainImages::Design, "document-properties"},
    {MainImages::Save, "document-save"},
    {MainImages::SaveAs, "document-save-as"},
    {MainImages::ParentFolder, "go-top"},
    {MainImages::ImportData, "go-down"},
    {MainImages::ExportData, "go-up"},
    {MainImages::Copy, "edit-copy"},
    {MainImages::Paste, "edit-paste"},
    {MainImages::Execute, "media-playback-start"},
    {MainImages::GrantAll, "changes-allow"},
    {MainImages::RevokeAll, "changes-prevent"},
    {MainImages::NewConnection, "network-server"},
    {MainImages::Information, "dialog-information"},
    {MainImages::Error, "dialog-error"},
    {MainImages::PriorFolder, "go-previous"},
    {MainImages::NextFolder, "go-next"},
    {MainImages::Refresh, "view-refresh"},
    {MainImages::Commit, "emblem-default"},
    {MainImages::Rollback, "edit-undo"},
    {MainImages::Console, "utilities-terminal"},
    {MainImages::Bookmarks, "user-bookmarks"},
    {MainImages::NewQuery, "text-x-script"},
    {MainImages::Attach, "mail-attachment"},
};

// A database drum in the server kind's colour.
QPixmap DrawServerIcon(int Size, const QColor &Colour)
{
    QPixmap pixmap(Size, Size);
    // A new pixmap has undefined content, so it is cleared before painting to keep the area around
    // the drum transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // All measures scale with Size. For 16 the margin is 2, the body 12 by 12 and the lid 3 high.
    const qreal margin = Size / 8.0;
    const QRectF body(margin, margin, Size - 2 * margin, Size - 2 * margin);
    const qreal lid = body.height() / 4;
    // The outline runs down the left side, along the bottom, up the right side and back over the
    // top. Sides start and end half a lid height inside the body, where the ellipses are widest;
    // for size 16 they run from y 3.5 to y 12.5.
    QPainterPath drum;
    drum.moveTo(body.left(), body.top() + lid / 2);
    drum.lineTo(body.left(), body.bottom() - lid / 2);
    // Qt measures angles counter-clockwise from three o'clock, so 180 plus a sweep of 180 follows
    // the lower half from left to right. The second arc, from 0, follows the upper half from right
    // to left and closes the outline.
    drum.arcTo(QRectF(body.left(), body.bottom() - lid, body.width(), lid), 180, 180);
    drum.lineTo(body.right(), body.top() + lid / 2);
    drum.arcTo(QRectF(body.left(), body.top(), body.width(), lid), 0, 180);
    // The pen is one sixteenth of the size but at least 1 wide: 1 at size 16, 3 at size 48.
    painter.setPen(QPen(Colour.darker(160), qMax(1.0, Size / 16.0)));
    painter.setBrush(Colour);
    painter.drawPath(drum);
    // The lid is painted after the body so that its lighter ellipse covers the top of the drum.
    painter.setBrush(Colour.lighter(140));
    painter.drawEllipse(QRectF(body.left(), body.top(), body.width(), lid));
    return pixmap;
}

// Draws the drum separately for each size, so outlines stay crisp; QIcon scales a pixmap down when
// needed but not up.
QIcon ServerIcon(const QColor &Colour)
{
    QIcon icon;
    for (const int size : {16, 22, 32, 48})
        icon.addPixmap(DrawServerIcon(size, Colour));
    return icon;
}

// A name the theme does not have gives a null icon, which leaves the slot blank.
QIcon ThemeIcon(const char *Name)
{
    return QIcon::fromTheme(QString::fromLatin1(Name));
}

// Drops the old content and adds Count blank icons, making indexes 0 to Count - 1 available to
// Replace. Refilling a list therefore starts afresh.
void Resize(TImageList *Images, int Count)
{
    Images->Clear();
    for (int i = 0; i < Count; ++i)
        Images->Add(QIcon());
}
} // namespace

void FillTreeImages(TImageList *Images)
{
    if (!Images)
        return;
    EnsureIconTheme();
    Resize(Images, MainImages::TreeImageCount);
    for (const TIndexIcon &entry : OtherTreeIcons)
        Images->Replace(entry.Index, ThemeIcon(entry.Name));
    const struct {
        TDatabaseKind Kind;
        QColor Colour;
    } servers[] = {{DatabaseKind::MySQL, QColor(0, 117, 143)},
                   {DatabaseKind::PostgreSQL, QColor(51, 103, 145)},
                   {DatabaseKind::Oracle, QColor(199, 70, 52)},
                   {DatabaseKind::Sybase, QColor(120, 90, 160)},
                   {DatabaseKind::Firebird, QColor(230, 126, 34)},
                   {DatabaseKind::SQLServer, QColor(165, 29, 45)},
                   {DatabaseKind::SQLite, QColor(68, 160, 220)},
                   {8, QColor(128, 128, 128)}};
    for (const auto &server : servers)
        Images->Replace(DatabaseKindImageIndex(server.Kind), ServerIcon(server.Colour));
    const QIcon folder = ThemeIcon("folder");
    // Walks the kinds as consecutive numbers and skips those that are not folders. A folder kind
    // numbered outside this range would get no icon here.
    for (TItemType kind = ItemType::Databases; kind <= ItemType::Variables; ++kind)
        if (IsFolderKind(kind))
            Images->Replace(ItemTypeImageIndex(kind), folder);
    // Runs after the folder loop, so a row here wins if both address the same slot.
    for (const TKindIcon &entry : ObjectIcons)
        Images->Replace(ItemTypeImageIndex(entry.Kind), ThemeIcon(entry.Name));
}

void FillCommandImages(TImageList *Images)
{
    if (!Images)
        return;
    EnsureIconTheme();
    Resize(Images, MainImages::CommandImageCount);
    for (const TIndexIcon &entry : CommandIcons)
        Images->Replace(entry.Index, ThemeIcon(entry.Name));
}
