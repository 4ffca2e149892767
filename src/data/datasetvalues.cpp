// The data grid frame's commands on one value: the viewer panel, loading from and saving to a
// file, the clipboard, Clear, Set To NULL and Set To EMPTY, and the menu states.

#include "data/datasetfrm.h"

#include "controls/MDBGrid.h"
#include "controls/MDBImage.h"
#include "controls/MDBMemo.h"
#include "controls/MHexEditor.h"
#include "controls/MToolBar.h"
#include "core/helpers.h"
#include "data/dataformfrm.h"
#include "platform/access/driver.h"
#include "platform/dataset/datalink.h"
#include "platform/textreader.h"
#include "resources/uistrings.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QSaveFile>
#include <QToolButton>

namespace
{
// The clipboard format of copied binary values.
const QString BinaryMimeType = QStringLiteral("application/x-quornell-binary");
// A SQLite value with its storage class: the class's number, then the value's bytes.
const QString StoredValueMimeType = QStringLiteral("application/x-quornell-sqlite-value");

struct TWaitGuard {
    TWaitGuard() { BeginWait(); }
    ~TWaitGuard() { EndWait(); }
};

bool IsMemoField(const TField *Field)
{
    const TFieldType t = Field->DataType();
    return t == ftMemo || t == ftFmtMemo || t == ftWideMemo;
}

bool IsBinaryField(const TField *Field)
{
    const TFieldType t = Field->DataType();
    return t == ftBytes || t == ftVarBytes || t == ftBlob;
}

// A value of bytes: a binary column's, or a blob a SQLite column of any type holds.
bool HoldsBytes(const TField *Field)
{
    return IsBinaryField(Field) || Access::StorageClassType(Field->StorageClass()) == ftBlob;
}

bool IsTextField(const TField *Field)
{
    const TFieldType t = Field->DataType();
    return t == ftString || t == ftFixedChar || t == ftWideString || t == ftFixedWideChar;
}

QString AllFiles()
{
    return UIStrings::AllFilesFilter();
}

// The picture formats offered when loading, in this order, with their extensions.
struct TPictureFormat {
    const char *Description;
    const char *Extensions;
};
const TPictureFormat PictureFormats[] = {
    {"JPEG Image File", "*.jpg *.jpeg"},          {"Graphics Interchange Format", "*.gif"},
    {"Portable Network Graphic", "*.png"},        {"Bitmaps", "*.bmp"},
    {"Tagged Image File Format", "*.tif *.tiff"},
};

QString PictureFilterOf(const QByteArray &Format)
{
    const QByteArray format = Format.toLower();
    for (const TPictureFormat &entry : PictureFormats) {
        const QString extensions = QString::fromLatin1(entry.Extensions);
        if (extensions.contains(u'.' + QString::fromLatin1(format) + u' ') ||
            extensions.endsWith(u'.' + QString::fromLatin1(format)) ||
            (format == "jpeg" && extensions.contains(QStringLiteral("*.jpg"))) ||
            (format == "tiff" && extensions.contains(QStringLiteral("*.tif"))))
            return QString::fromLatin1(entry.Description) + QStringLiteral(" (") + extensions +
                   u')';
    }
    return QString();
}

QString FirstExtensionOf(const QByteArray &Format)
{
    const QString filter = PictureFilterOf(Format);
    const int open = filter.indexOf(QStringLiteral("(*."));
    if (open < 0)
        return QString();
    return filter.mid(open + 3).section(u' ', 0, 0).section(u')', 0, 0).trimmed();
}
} // namespace

// ---- Viewer ------------------------------------------------------------------------------------

void TDataSetFrame::SetLOBView(int View)
{
    LOBView = View >= LOBViews::Memo && View <= LOBViews::Hex ? View : LOBViews::None;
    ViewLOBPanel->setVisible(LOBView != LOBViews::None);
    DataMemo->setVisible(LOBView == LOBViews::Memo);
    DataImage->setVisible(LOBView == LOBViews::Image);
    DataHexEdit->setVisible(LOBView == LOBViews::Hex);
    if (LOBView != LOBViews::Memo) {
        DataMemo->SetDataSource(nullptr);
        DataMemo->SetDataField(QString());
    }
    if (LOBView != LOBViews::Image) {
        DataImage->SetDataSource(nullptr);
        DataImage->SetDataField(QString());
    }
    if (LOBView != LOBViews::Hex) {
        DataHexEdit->SetDataSource(nullptr);
        DataHexEdit->SetDataField(QString());
    }
    ViewMemoBtn->defaultAction()->setChecked(LOBView == LOBViews::Memo);
    ViewImageBtn->defaultAction()->setChecked(LOBView == LOBViews::Image);
    ViewHexBtn->defaultAction()->setChecked(LOBView == LOBViews::Hex);
    if (LOBView != LOBViews::None) {
        SetLOBRatio(LOBRatio);
        BindLOBViewer();
        if (LOBView == LOBViews::Memo)
            DataMemo->setFocus();
        else if (LOBView == LOBViews::Hex)
            DataHexEdit->setFocus();
    }
}

void TDataSetFrame::BindLOBViewer()
{
    TField *field = GetSelectedField();
    const QString name = field ? field->FieldName() : QString();
    switch (LOBView) {
    case LOBViews::Memo:
        DataMemo->SetDataSource(DataSource);
        DataMemo->SetDataField(name);
        break;
    case LOBViews::Image:
        DataImage->SetDataSource(DataSource);
        DataImage->SetDataField(name);
        break;
    case LOBViews::Hex:
        DataHexEdit->SetDataSource(DataSource);
        DataHexEdit->SetDataField(name);
        break;
    default:
        break;
    }
}

void TDataSetFrame::ViewMemoBtnClick()
{
    SetLOBView(LOBView == LOBViews::Memo ? LOBViews::None : LOBViews::Memo);
}

void TDataSetFrame::ViewImageBtnClick()
{
    SetLOBView(LOBView == LOBViews::Image ? LOBViews::None : LOBViews::Image);
}

void TDataSetFrame::ViewHexBtnClick()
{
    SetLOBView(LOBView == LOBViews::Hex ? LOBViews::None : LOBViews::Hex);
}

void TDataSetFrame::DataGridColSelectChanged(TColumn *Column)
{
    TField *field = Column ? Column->Field() : nullptr;
    DataForm->SetCurrentField(field);
    if (LOBView != LOBViews::None)
        BindLOBViewer();
}

// ---- Files -------------------------------------------------------------------------------------

void TDataSetFrame::LoadDataBtnClick()
{
    FocusView();
    TDataSet *dataSet = ActiveDataSet();
    TField *field = GetSelectedField();
    if (!dataSet || !dataSet->CanModify() || !field)
        return;
    QStringList filters;
    if (LOBView == LOBViews::Memo) {
        filters << UIStrings::TextFilesFilter() << AllFiles();
    } else if (LOBView == LOBViews::Image) {
        for (const TPictureFormat &entry : PictureFormats)
            filters << QString::fromLatin1(entry.Description) + QStringLiteral(" (") +
                           QString::fromLatin1(entry.Extensions) + u')';
        filters << AllFiles();
    } else {
        filters << AllFiles();
    }
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("LoadDataDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    try {
        const QString fileName = dialog.selectedFiles().constFirst();
        if (dataSet->State() != dsEdit && dataSet->State() != dsInsert)
            dataSet->Edit();
        if (IsMemoField(field)) {
            field->SetAsString(TextReader::ReadTextFile(fileName));
        } else if (field->IsBlob()) {
            QFile file(fileName);
            if (!file.open(QIODevice::ReadOnly))
                throw Exception(UIStrings::CannotOpenFile(fileName, file.errorString()));
            field->SetAsBytes(file.readAll());
        } else {
            field->SetAsString(TextReader::ReadTextFile(fileName));
        }
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TDataSetFrame::SaveDataBtnClick()
{
    FocusView();
    TField *field = GetSelectedField();
    if (!field)
        return;
    const TPicture *picture = LOBView == LOBViews::Image && !DataImage->Picture().IsEmpty()
                                  ? &DataImage->Picture()
                                  : nullptr;
    QStringList filters;
    QString suffix;
    if (LOBView == LOBViews::Memo) {
        suffix = QStringLiteral("txt");
        filters << UIStrings::TextFilesFilter() << AllFiles();
    } else if (LOBView == LOBViews::Image) {
        if (picture && !PictureFilterOf(picture->Format).isEmpty())
            filters << PictureFilterOf(picture->Format);
        filters << AllFiles();
    } else {
        if (!HoldsBytes(field)) {
            filters << UIStrings::TextFilesFilter();
            suffix = QStringLiteral("txt");
        }
        filters << AllFiles();
    }
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDataDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    try {
        QString fileName = dialog.selectedFiles().constFirst();
        if (!QFileInfo(fileName).fileName().contains(u'.')) {
            if (LOBView == LOBViews::Memo && !HoldsBytes(field))
                fileName += QStringLiteral(".txt");
            else if (picture && !FirstExtensionOf(picture->Format).isEmpty())
                fileName += u'.' + FirstExtensionOf(picture->Format);
        }
        // Bytes are written as they are, whatever the column's type.
        QByteArray bytes;
        if (field->IsBlob() || HoldsBytes(field))
            bytes = picture ? picture->Data : field->AsBytes();
        else
            bytes = field->AsString().toUtf8();
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw Exception(UIStrings::CannotWriteFile(fileName, file.errorString()));
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

// ---- Values ------------------------------------------------------------------------------------

void TDataSetFrame::ClearDataBtnClick()
{
    FocusView();
    try {
        if (TField *field = EditableSelectedField()) {
            DataSource->Edit();
            field->Clear();
        }
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TDataSetFrame::SetToNullMenuClick()
{
    TWaitGuard wait;
    ClearDataBtnClick();
}

void TDataSetFrame::SetToEmptyMenuClick()
{
    TWaitGuard wait;
    try {
        if (TField *field = EditableSelectedField()) {
            DataSource->Edit();
            field->SetAsString(QStringLiteral(""));
        }
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TDataSetFrame::CopyMenuClick()
{
    TWaitGuard wait;
    try {
        TField *field = GetSelectedField();
        if (!field)
            return;
        auto *data = new QMimeData;
        // An empty value is copied too: a paste must not take what the clipboard held.
        if (IsBinaryField(field))
            data->setData(BinaryMimeType, field->AsBytes());
        else
            data->setText(field->AsString());
        // SQLite keeps a class per value: a real -0 or a blob pastes as itself, not as text.
        if (const int stored = field->StorageClass();
            stored != 0 && GetDatabaseKind() == DatabaseKind::SQLite)
            data->setData(StoredValueMimeType, char(stored) + field->AsBytes());
        QApplication::clipboard()->setMimeData(data);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TDataSetFrame::PasteMenuClick()
{
    TWaitGuard wait;
    try {
        TField *field = EditableSelectedField();
        if (!field)
            return;
        const QMimeData *data = QApplication::clipboard()->mimeData();
        DataSource->Edit();
        const QByteArray stored = data && GetDatabaseKind() == DatabaseKind::SQLite
                                      ? data->data(StoredValueMimeType)
                                      : QByteArray();
        if (!stored.isEmpty()) {
            field->SetAsStored(stored.mid(1), stored[0]);
        } else if (IsBinaryField(field) && data && data->hasFormat(BinaryMimeType)) {
            field->SetAsBytes(data->data(BinaryMimeType));
        } else if (IsBinaryField(field) && data && data->hasImage()) {
            const QImage image = qvariant_cast<QImage>(data->imageData());
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            field->SetAsBytes(bytes);
        } else {
            field->SetAsString(QApplication::clipboard()->text());
        }
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TDataSetFrame::LOBCopyMenuClick()
{
    switch (LOBView) {
    case LOBViews::Memo:
        DataMemo->copy();
        break;
    case LOBViews::Image:
        CopyMenuClick();
        break;
    case LOBViews::Hex:
        DataHexEdit->CopyToClipboard();
        break;
    default:
        break;
    }
}

void TDataSetFrame::LOBPasteMenuClick()
{
    switch (LOBView) {
    case LOBViews::Memo:
        DataMemo->paste();
        break;
    case LOBViews::Image:
        PasteMenuClick();
        break;
    case LOBViews::Hex:
        DataHexEdit->PasteFromClipboard();
        break;
    default:
        break;
    }
}

TField *TDataSetFrame::EditableSelectedField() const
{
    TDataSet *dataSet = ActiveDataSet();
    return dataSet && dataSet->CanModify() ? GetSelectedField() : nullptr;
}

// ---- Menus -------------------------------------------------------------------------------------

bool TDataSetFrame::ClipboardFits(const TField *Field) const
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data)
        return false;
    if (IsBinaryField(Field))
        return data->hasText() || data->hasFormat(BinaryMimeType) || data->hasImage();
    return data->hasText();
}

void TDataSetFrame::UpdateMenus()
{
    const bool modify = ActiveDataSet() && CanModify();
    const TDatabaseKind kind = GetDatabaseKind();
    SetToEmptyMenu->setVisible(modify &&
                               (kind == DatabaseKind::MySQL || kind == DatabaseKind::PostgreSQL));
    for (QAction *item :
         {SetToNullMenu, EmptyNullMenuSep, PasteMenu, CopyPasteMenuSep, SortMenuAction, FilterMenu})
        item->setVisible(modify);
    LoadDataBtn->defaultAction()->setVisible(modify);
    ClearDataBtn->defaultAction()->setVisible(modify);
    for (QAction *item : {LoadDataMenu, LOBPopupMenuSep2, LOBPasteMenu, ClearDataMenu})
        item->setVisible(modify);
}

bool TDataSetFrame::DataGridPopupMenuPopup()
{
    TField *field = GetSelectedField();
    if (!field)
        return false;
    const bool modify = CanModify();
    const TDatabaseKind kind = GetDatabaseKind();
    SetToEmptyMenu->setVisible(modify && IsTextField(field) &&
                               (kind == DatabaseKind::MySQL || kind == DatabaseKind::PostgreSQL ||
                                kind == DatabaseKind::Firebird));
    PasteMenu->setEnabled(ClipboardFits(field));
    SortPopupMenuPopup();
    return true;
}

bool TDataSetFrame::ViewLOBPanelContextPopup()
{
    TField *field = GetSelectedField();
    if (!field)
        return false;
    LoadDataMenu->setVisible(CanModify());
    LOBPasteMenu->setEnabled(ClipboardFits(field));
    return true;
}
