/*
 * Lets the user edit a Firebird domain and turns the controls into SQL. Loading reads the stored
 * domain into LoadedInfo and copies it to the controls; saving collects the controls into a second
 * info and generates either a full CREATE or the difference from LoadedInfo. The chosen type
 * decides which controls are enabled, and the chosen character set decides which collations are
 * offered, so code that fills the controls has to set the type first and the collation after its
 * character set.
 */
#include "dbms/firebird/firebirddesigndomainfrm.h"

#include "controls/MStringGrid.h"
#include "controls/MStringGridEditors.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "dbms/firebird/firebirdddltext.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/pages/designdomainpage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Nothing refers to this object by name; its constructor does the work during static
// initialisation, so it must stay although it looks unused.
static const TPageFrameRegistration<TDesignDomainPage, TFirebirdDesignDomainFrame>
    Registration(DatabaseKind::Firebird);

namespace
{

// Cell columns of the array grid. Column 0 is the fixed one, so the bounds start at 1, whereas
// Columns() counts from the first column after it: Columns(0) titles the lower bound.
constexpr int LowerColumn = 1;
constexpr int UpperColumn = 2;

// A box that only offers its items, with no free text. Qt selects the first item added to an empty
// box, so a list with items starts at index 0.
QComboBox *DropDownList(QWidget *Parent, const QString &Name, const QStringList &Items = {})
{
    auto *box = new QComboBox(Parent);
    box->setObjectName(Name);
    box->setEditable(false);
    box->addItems(Items);
    box->setMinimumWidth(200);
    return box;
}

QSpinBox *SpinEdit(QWidget *Parent, const QString &Name)
{
    auto *spin = new QSpinBox(Parent);
    spin->setObjectName(Name);
    // QSpinBox clamps what setValue() gets to this range, so a negative size or scale would show
    // as 0.
    spin->setRange(0, 65535);
    return spin;
}

QLabel *Caption(QWidget *Parent, const QString &Name, const QString &Text)
{
    auto *label = new QLabel(Text, Parent);
    label->setObjectName(Name);
    return label;
}

// Selects the item with exactly that text; none when the list lacks it.
void SelectText(QComboBox *Box, const QString &Text)
{
    // findText() gives -1 for a missing text; that clears the selection, and currentText() is then
    // empty.
    Box->setCurrentIndex(Box->findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

TFirebirdDesignDomainFrame::TFirebirdDesignDomainFrame(QWidget *AOwner)
    : TFirebirdNamedDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("FirebirdDesignDomainFrame"));
    SetObjectType(ItemType::Domain);

    auto *grid = new QGridLayout(GeneralTab);
    // No server version is known yet, so the list is the one for version 0 until FillLists
    // replaces it.
    TypeComboBox = DropDownList(GeneralTab, QStringLiteral("TypeComboBox"), FirebirdDomainTypes(0));
    TypeComboBox->setCurrentIndex(0);
    SizeLabel = Caption(GeneralTab, QStringLiteral("SizeLabel"), UIStrings::FbSizeLabel());
    SizeEdit = SpinEdit(GeneralTab, QStringLiteral("SizeEdit"));
    ScaleLabel = Caption(GeneralTab, QStringLiteral("ScaleLabel"), UIStrings::FbScaleLabel());
    ScaleEdit = SpinEdit(GeneralTab, QStringLiteral("ScaleEdit"));
    SubTypeLabel = Caption(GeneralTab, QStringLiteral("SubTypeLabel"), UIStrings::FbSubtypeLabel());
    // The positions count: LoadInfo selects by index (1 for sub-type 0, 2 for sub-type 1), while
    // EditedInfo reads the text back. A changed item has to be changed in both.
    SubTypeComboBox = DropDownList(GeneralTab, QStringLiteral("SubTypeComboBox"),
                                   {QString(), QStringLiteral("BINARY"), QStringLiteral("TEXT")});
    // The type box is not connected yet, so the state for a type other than BLOB is set by hand;
    // later TypeComboBoxChange swaps the two pairs that share these grid cells.
    SubTypeLabel->hide();
    SubTypeComboBox->hide();
    CharsetComboBox = DropDownList(GeneralTab, QStringLiteral("CharsetComboBox"));
    CollationComboBox = DropDownList(GeneralTab, QStringLiteral("CollationComboBox"));
    DefaultValueEdit = new QLineEdit(GeneralTab);
    DefaultValueEdit->setObjectName(QStringLiteral("DefaultValueEdit"));
    CheckEdit = new QLineEdit(GeneralTab);
    CheckEdit->setObjectName(QStringLiteral("CheckEdit"));
    NotNullCheckBox = new QCheckBox(UIStrings::FbNotNull(), GeneralTab);
    NotNullCheckBox->setObjectName(QStringLiteral("NotNullCheckBox"));

    grid->addWidget(new QLabel(UIStrings::FbTypeLabel(), GeneralTab), 0, 0);
    grid->addWidget(TypeComboBox, 0, 1, 1, 3);
    grid->addWidget(SizeLabel, 1, 0);
    grid->addWidget(SizeEdit, 1, 1);
    // The subtype takes the place of the scale for BLOB.
    grid->addWidget(ScaleLabel, 1, 2);
    grid->addWidget(ScaleEdit, 1, 3);
    grid->addWidget(SubTypeLabel, 1, 2);
    grid->addWidget(SubTypeComboBox, 1, 3);
    grid->addWidget(new QLabel(UIStrings::FbCharsetLabel(), GeneralTab), 2, 0);
    grid->addWidget(CharsetComboBox, 2, 1, 1, 3);
    grid->addWidget(new QLabel(UIStrings::FbCollationLabel(), GeneralTab), 3, 0);
    grid->addWidget(CollationComboBox, 3, 1, 1, 3);
    grid->addWidget(new QLabel(UIStrings::FbDefaultValueLabel(), GeneralTab), 4, 0);
    grid->addWidget(DefaultValueEdit, 4, 1, 1, 3);
    grid->addWidget(new QLabel(UIStrings::FbCheckLabel(), GeneralTab), 5, 0);
    grid->addWidget(CheckEdit, 5, 1, 1, 3);
    grid->addWidget(NotNullCheckBox, 6, 1, 1, 3);
    // Column 4 and row 7 hold no widget. They take up the spare space, which keeps the fields
    // together at the top left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(7, 1);

    AdvanceTab = new QWidget;
    AdvanceTab->setObjectName(QStringLiteral("AdvanceTab"));
    PageControl->addTab(AdvanceTab, UIStrings::FbAdvanceTab());
    auto *advance = new QVBoxLayout(AdvanceTab);
    advance->addWidget(new QLabel(UIStrings::FbArrayLabel(), AdvanceTab));
    auto *gridRow = new QHBoxLayout;
    ArrayGrid = new TMStringGrid(AdvanceTab);
    ArrayGrid->setObjectName(QStringLiteral("ArrayGrid"));
    ArrayGrid->SetFixedRows(1);
    ArrayGrid->SetFixedCols(1);
    // One narrow fixed column and two for the bounds. The only row is the fixed header, so the
    // grid starts without bounds.
    ArrayGrid->SetColCount(3);
    ArrayGrid->SetRowCount(1);
    ArrayGrid->Columns(0)->SetTitle(UIStrings::FbLowerBoundColumn());
    ArrayGrid->Columns(1)->SetTitle(UIStrings::FbUpperBoundColumn());
    ArrayGrid->SetOptions(TGridOptions(goVertLine | goHorzLine | goColSizing | goEditing |
                                       goRowSelect | goRowMoving | goSmoothScroll));
    ArrayGrid->SetColWidths(0, 16);
    ArrayGrid->SetColWidths(LowerColumn, 140);
    ArrayGrid->SetColWidths(UpperColumn, 140);
    ArrayGrid->OnSelectEditor = [](QObject *, int, int, QWidget *&Editor) {
        // Bounds are whole numbers, negative ones included.
        if (auto *edit = qobject_cast<TStringCellEditor *>(Editor))
            edit->OnKeyPress = [](QObject *, QChar &Key) {
                // Digits, minus, point, backspace (8) and Enter (13) pass; another key is replaced
                // by a null character. The filter sees one key at a time, so "1-2" can still be
                // typed, and the check of the whole number is left to EditedInfo.
                if (!Key.isDigit() && Key != u'-' && Key != u'.' && Key != QChar(8) &&
                    Key != QChar(13))
                    Key = QChar();
            };
    };
    // QTableWidget emits this for items changed by code as well as by the user.
    connect(ArrayGrid, &QTableWidget::itemChanged, this, [this] { SizeEditChange(); });
    gridRow->addWidget(ArrayGrid, 1);
    auto *buttons = new QVBoxLayout;
    // Each call appends to the column, so the order of the calls below is the order of the buttons
    // from top to bottom.
    const auto button = [&](const QString &Name, const QString &Text) {
        auto *b = new QPushButton(Text, AdvanceTab);
        b->setObjectName(Name);
        buttons->addWidget(b);
        return b;
    };
    AddBoundBtn = button(QStringLiteral("AddBoundBtn"), UIStrings::FbAddButton());
    DeleteBoundBtn = button(QStringLiteral("DeleteBoundBtn"), UIStrings::FbDeleteButton());
    MoveUpBtn = button(QStringLiteral("MoveUpBtn"), UIStrings::FbUpButton());
    MoveDownBtn = button(QStringLiteral("MoveDownBtn"), UIStrings::FbDownButton());
    buttons->addStretch(1);
    gridRow->addLayout(buttons);
    advance->addLayout(gridRow, 1);
    connect(AddBoundBtn, &QPushButton::clicked, this, [this] { AddBoundMenuClick(); });
    connect(DeleteBoundBtn, &QPushButton::clicked, this, [this] { DeleteBoundMenuClick(); });
    connect(MoveUpBtn, &QPushButton::clicked, this, [this] { MoveUpMenuClick(); });
    connect(MoveDownBtn, &QPushButton::clicked, this, [this] { MoveDownMenuClick(); });

    ArrayGridPopupMenu = new QMenu(ArrayGrid);
    ArrayGridPopupMenu->setObjectName(QStringLiteral("ArrayGridPopupMenu"));
    AddBoundMenu = ArrayGridPopupMenu->addAction(UIStrings::FbAddBoundMenu());
    AddBoundMenu->setObjectName(QStringLiteral("AddBoundMenu"));
    DeleteBoundMenu = ArrayGridPopupMenu->addAction(UIStrings::FbDeleteBoundMenu());
    DeleteBoundMenu->setObjectName(QStringLiteral("DeleteBoundMenu"));
    ArrayGridPopupMenu->addSeparator();
    MoveUpMenu = ArrayGridPopupMenu->addAction(UIStrings::FbMoveUpMenu());
    MoveUpMenu->setObjectName(QStringLiteral("MoveUpMenu"));
    MoveDownMenu = ArrayGridPopupMenu->addAction(UIStrings::FbMoveDownMenu());
    MoveDownMenu->setObjectName(QStringLiteral("MoveDownMenu"));
    ArrayGridPopupMenu->addSeparator();
    ResetBoundMenu = ArrayGridPopupMenu->addAction(UIStrings::FbResetBoundMenu());
    ResetBoundMenu->setObjectName(QStringLiteral("ResetBoundMenu"));
    // The menu entries run the same handlers as the buttons, which is why the handlers test the
    // current row themselves instead of relying on one control's enabled state.
    connect(AddBoundMenu, &QAction::triggered, this, [this] { AddBoundMenuClick(); });
    connect(DeleteBoundMenu, &QAction::triggered, this, [this] { DeleteBoundMenuClick(); });
    connect(MoveUpMenu, &QAction::triggered, this, [this] { MoveUpMenuClick(); });
    connect(MoveDownMenu, &QAction::triggered, this, [this] { MoveDownMenuClick(); });
    connect(ResetBoundMenu, &QAction::triggered, this, [this] { ResetBoundMenuClick(); });
    ArrayGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ArrayGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) {
        // UpdateCommandStates sets the buttons but not the menu entries, so these are brought up
        // to date just before the menu shows.
        ArrayGridPopupMenuPopup();
        ArrayGridPopupMenu->popup(ArrayGrid->viewport()->mapToGlobal(At));
    });

    // These signals also fire when code changes a value. They are connected after all the controls
    // above exist, since the handlers reach across several of them.
    connect(TypeComboBox, &QComboBox::currentIndexChanged, this, [this] { TypeComboBoxChange(); });
    connect(SubTypeComboBox, &QComboBox::currentIndexChanged, this,
            [this] { SubTypeComboBoxChange(); });
    connect(CharsetComboBox, &QComboBox::currentIndexChanged, this,
            [this] { CharsetComboBoxChange(); });
    connect(CollationComboBox, &QComboBox::currentIndexChanged, this, [this] { SizeEditChange(); });
    connect(SizeEdit, &QSpinBox::valueChanged, this, [this] { SizeEditChange(); });
    connect(ScaleEdit, &QSpinBox::valueChanged, this, [this] { SizeEditChange(); });
    connect(DefaultValueEdit, &QLineEdit::textChanged, this, [this] { SizeEditChange(); });
    connect(CheckEdit, &QLineEdit::textChanged, this, [this] { SizeEditChange(); });
    connect(NotNullCheckBox, &QCheckBox::toggled, this, [this] { SizeEditChange(); });

    // Comes after AdvanceTab was added to PageControl, so tabs appended here stand behind it.
    CreateTrailingTabs();
}

// ---- state -------------------------------------------------------------------------------------

void TFirebirdDesignDomainFrame::SetModified(bool Value)
{
    // While Ready is false both setting and clearing are ignored, so a call meant to reset the
    // flags has no effect before then.
    if (!Ready)
        return;
    ArrayGrid->SetModified(Value);
    TFirebirdNamedDesignFrame::SetModified(Value);
}

bool TFirebirdDesignDomainFrame::GetModified() const
{
    // Either flag is enough. The pointer is tested because ArrayGrid stays null until the
    // constructor has built it.
    return TFirebirdNamedDesignFrame::GetModified() || (ArrayGrid && ArrayGrid->GetModified());
}

bool TFirebirdDesignDomainFrame::IsDataRow(int Row) const
{
    // Leaves out the fixed header and an index of -1. With only the header present no row passes,
    // which disables the row actions.
    return Row >= ArrayGrid->FixedRows() && Row < ArrayGrid->RowCount();
}

void TFirebirdDesignDomainFrame::UpdateCommandStates()
{
    if (!IdleTimer)
        return;
    const bool typed = !TypeComboBox->currentText().trimmed().isEmpty();
    // Save needs a change, a type and a name. Save As needs neither a change nor a name here, only
    // an existing domain with a type.
    SaveBtn->defaultAction()->setEnabled(GetModified() && typed && HasName());
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew() && typed);
    const int row = ArrayGrid->Row();
    // With the header in row 0 and bounds in rows 1 to 3, row 1 cannot go up and row 3 cannot go
    // down. ArrayGridPopupMenuPopup uses the same tests, so change both together.
    DeleteBoundBtn->setEnabled(IsDataRow(row));
    MoveUpBtn->setEnabled(IsDataRow(row) && row > ArrayGrid->FixedRows());
    MoveDownBtn->setEnabled(IsDataRow(row) && row < ArrayGrid->RowCount() - 1);
}

bool TFirebirdDesignDomainFrame::PreviewOutdated() const
{
    return GetModified();
}

// Shared by the fields whose value affects no other control: size, scale, collation, default,
// check, Not Null and the bounds.
void TFirebirdDesignDomainFrame::SizeEditChange()
{
    Changed();
}

// Sets which controls the type allows. ClearLoaded and LoadInfo also call it directly, because
// selecting the index that is already current fires no signal.
void TFirebirdDesignDomainFrame::TypeComboBoxChange()
{
    const QString type = TypeComboBox->currentText().trimmed().toUpper();
    const bool blob = type == u"BLOB";
    ScaleLabel->setVisible(!blob);
    ScaleEdit->setVisible(!blob);
    SubTypeLabel->setVisible(blob);
    SubTypeComboBox->setVisible(blob);
    // For types without a character set. Index 0 is the blank entry FillLists puts first. The
    // direct call at the end covers a box already at 0, where no signal would empty the collation
    // list.
    const auto noCharset = [this] {
        CharsetComboBox->setEnabled(false);
        CollationComboBox->setEnabled(false);
        if (CharsetComboBox->currentIndex() != 0)
            CharsetComboBox->setCurrentIndex(0);
        CharsetComboBoxChange();
    };
    if (type == u"NUMERIC" || type == u"DECIMAL") {
        SizeEdit->setEnabled(true);
        ScaleEdit->setEnabled(true);
        noCharset();
        DefaultValueEdit->setEnabled(true);
    } else if (type == u"CHAR" || type == u"VARCHAR") {
        SizeEdit->setEnabled(true);
        ScaleEdit->setEnabled(false);
        CharsetComboBox->setEnabled(true);
        CollationComboBox->setEnabled(true);
        DefaultValueEdit->setEnabled(true);
        // A default typed for another type is dropped here. LoadInfo must therefore fill the
        // default after this method has run, or the loaded one would be lost.
        DefaultValueEdit->clear();
    } else if (blob) {
        SizeEdit->setEnabled(true);
        ScaleEdit->setEnabled(false);
        SubTypeComboBox->setEnabled(true);
        // For BLOB the sub-type decides about character set and collation: TEXT enables them,
        // BINARY and blank do not.
        SubTypeComboBoxChange();
        DefaultValueEdit->setEnabled(false);
        // Disabling is not enough, since EditedInfo reads the text of a disabled field too.
        DefaultValueEdit->clear();
    } else {
        // The disabled spin boxes keep their numbers, and EditedInfo still passes them on with the
        // type.
        SizeEdit->setEnabled(false);
        ScaleEdit->setEnabled(false);
        SubTypeComboBox->setEnabled(false);
        noCharset();
        DefaultValueEdit->setEnabled(true);
    }
    Changed();
}

void TFirebirdDesignDomainFrame::SubTypeComboBoxChange()
{
    Changed();
    // LoadInfo calls this for every type. Without the test, a CHAR domain would have the character
    // set that TypeComboBoxChange just enabled switched off again, as its sub-type is not TEXT.
    if (TypeComboBox->currentText().trimmed().toUpper() != u"BLOB")
        return;
    const bool text = SubTypeComboBox->currentText() == u"TEXT";
    CharsetComboBox->setEnabled(text);
    CollationComboBox->setEnabled(text);
}

// Rebuilds the collations for the chosen character set and selects the blank one, so an earlier
// choice is lost; LoadInfo selects the stored collation afterwards. With UTF8 chosen, the entry
// "UTF8=UNICODE_CI" adds UNICODE_CI.
void TFirebirdDesignDomainFrame::CharsetComboBoxChange()
{
    CollationComboBox->clear();
    CollationComboBox->addItem(QString());
    const QString charset = CharsetComboBox->currentText().trimmed();
    // Only the blank collation remains. The change is still noted, because adding the first item
    // to an empty box selects it and fires the collation box's own signal.
    if (charset.isEmpty())
        return;
    for (const QString &entry : CollationList) {
        const qsizetype equals = entry.indexOf(u'=');
        // The whole name before the equals sign is compared, so ISO8859_1 does not pick up the
        // collations of ISO8859_13.
        if (entry.left(equals) == charset)
            CollationComboBox->addItem(entry.mid(equals + 1));
    }
    Changed();
}

// ---- array bounds ------------------------------------------------------------------------------

void TFirebirdDesignDomainFrame::ArrayGridPopupMenuPopup()
{
    const int row = ArrayGrid->Row();
    DeleteBoundMenu->setEnabled(IsDataRow(row));
    MoveUpMenu->setEnabled(IsDataRow(row) && row > ArrayGrid->FixedRows());
    MoveDownMenu->setEnabled(IsDataRow(row) && row < ArrayGrid->RowCount() - 1);
    ResetBoundMenu->setEnabled(IsDataRow(row));
}

void TFirebirdDesignDomainFrame::AddBoundMenuClick()
{
    // The old row count is the index of the new last row: with only the header it is 1. The cursor
    // goes to its lower bound, ready for typing.
    const int row = ArrayGrid->RowCount();
    ArrayGrid->SetRowCount(row + 1);
    ArrayGrid->MoveTo(LowerColumn, row);
    Changed();
}

void TFirebirdDesignDomainFrame::DeleteBoundMenuClick()
{
    if (!IsDataRow(ArrayGrid->Row()))
        return;
    ArrayGrid->DeleteRow(ArrayGrid->Row());
    Changed();
}

void TFirebirdDesignDomainFrame::MoveUpMenuClick()
{
    const int row = ArrayGrid->Row();
    if (!IsDataRow(row) || row <= ArrayGrid->FixedRows())
        return;
    // The cursor follows the moved bound, so repeated clicks carry the same row further up.
    ArrayGrid->ExchangeRows(row, row - 1);
    ArrayGrid->MoveTo(ArrayGrid->Col(), row - 1);
    Changed();
}

void TFirebirdDesignDomainFrame::MoveDownMenuClick()
{
    const int row = ArrayGrid->Row();
    // The last row has index RowCount() - 1 and has no row below to exchange with.
    if (!IsDataRow(row) || row >= ArrayGrid->RowCount() - 1)
        return;
    ArrayGrid->ExchangeRows(row, row + 1);
    ArrayGrid->MoveTo(ArrayGrid->Col(), row + 1);
    Changed();
}

void TFirebirdDesignDomainFrame::ResetBoundMenuClick()
{
    // The header, or no current row, leaves the grid as it is.
    if (IsDataRow(ArrayGrid->Row()))
        ArrayGrid->ResetRow(ArrayGrid->Row());
}

// Fills the grid from the text form of the bounds, replacing what it held. "0:5,10" gives two
// rows: lower 0 with upper 5, then a blank lower bound with upper 10.
void TFirebirdDesignDomainFrame::SetArrayBounds(const QString &Bounds)
{
    ArrayGrid->ClearRows();
    ArrayGrid->SetRowCount(ArrayGrid->FixedRows());
    // Splitting an empty text would give one empty part, and so a blank row for a domain that is
    // no array.
    if (Bounds.isEmpty())
        return;
    for (const QString &part : Bounds.split(u',')) {
        const int row = ArrayGrid->RowCount();
        ArrayGrid->SetRowCount(row + 1);
        const qsizetype colon = part.indexOf(u':');
        ArrayGrid->SetCells(LowerColumn, row, colon < 0 ? QString() : part.left(colon));
        ArrayGrid->SetCells(UpperColumn, row, colon < 0 ? part : part.mid(colon + 1));
    }
}

// Gives the cell texts in row order, unchecked and with blank rows included; EditedInfo hands them
// to FirebirdArrayBounds.
QList<QPair<QString, QString>> TFirebirdDesignDomainFrame::ArrayRows() const
{
    QList<QPair<QString, QString>> rows;
    for (int r = ArrayGrid->FixedRows(); r < ArrayGrid->RowCount(); ++r)
        rows.append({ArrayGrid->Cells(LowerColumn, r), ArrayGrid->Cells(UpperColumn, r)});
    return rows;
}

// ---- open and load -----------------------------------------------------------------------------

void TFirebirdDesignDomainFrame::FillLists()
{
    if (!Connection)
        throw Exception(UIStrings::NoConnectionToSave());
    // Refilling the box loses its selection, so the type is remembered by text. If this server's
    // list lacks it, findText() gives -1 and qMax selects the first type.
    const QString type = TypeComboBox->currentText();
    TypeComboBox->clear();
    TypeComboBox->addItems(FirebirdDomainTypes(Connection->ServerVersionNumber()));
    TypeComboBox->setCurrentIndex(qMax(0, TypeComboBox->findText(type)));
    CharsetComboBox->clear();
    // The blank entry must stay in front: it means no character set, and TypeComboBoxChange
    // selects it as index 0.
    CharsetComboBox->addItems(QStringList{QString()} + FirebirdCharacterSets(Connection));
    CollationComboBox->clear();
    // The collations are only stored here; CharsetComboBoxChange offers those of the chosen
    // character set.
    CollationList = FirebirdCollations(Connection);
}

void TFirebirdDesignDomainFrame::ClearLoaded()
{
    ClearFirebirdDomainInfo(LoadedInfo);
    // Brings the enabled and visible controls in line with the type that is selected now.
    TypeComboBoxChange();
}

// Gives false with the controls untouched when the domain cannot be loaded. Otherwise the order
// matters: the type handler can clear the default and character set, and the character set handler
// rebuilds the collations, so each runs before the values it would wipe are set.
bool TFirebirdDesignDomainFrame::LoadInfo()
{
    if (!LoadFirebirdDomainInfo(Connection, GetObjectName(), LoadedInfo))
        return false;
    const TFirebirdDomainInfo &info = LoadedInfo;
    SelectText(TypeComboBox, info.DataType);
    TypeComboBoxChange();
    SizeEdit->setValue(info.Size);
    ScaleEdit->setValue(info.Scale);
    // Sub-type 0 is item 1 (BINARY), 1 is item 2 (TEXT), and any other number selects the blank
    // item.
    SubTypeComboBox->setCurrentIndex(info.SubType == 0 ? 1 : info.SubType == 1 ? 2 : 0);
    SubTypeComboBoxChange();
    SelectText(CharsetComboBox, info.CharacterSet);
    CharsetComboBoxChange();
    SelectText(CollationComboBox, info.Collation);
    DefaultValueEdit->setText(info.DefaultValue);
    NotNullCheckBox->setChecked(info.NotNull);
    SetArrayBounds(info.ArrayBounds);
    CheckEdit->setText(info.Check);
    ComFrm->CommentEdit->setPlainText(info.Comment);
    return true;
}

// ---- save --------------------------------------------------------------------------------------

TFirebirdDomainInfo TFirebirdDesignDomainFrame::EditedInfo(const QString &Name) const
{
    // The name comes from the caller, so the same controls serve a save under the present name and
    // one under another.
    TFirebirdDomainInfo info;
    info.Name = Name;
    info.DataType = TypeComboBox->currentText().trimmed();
    info.Size = SizeEdit->value();
    info.Scale = ScaleEdit->value();
    const QString subType = SubTypeComboBox->currentText();
    // The reverse of the choice in LoadInfo, with -1 for the blank item.
    info.SubType = subType == u"BINARY" ? 0 : subType == u"TEXT" ? 1 : -1;
    info.CharacterSet = CharsetComboBox->currentText().trimmed();
    info.Collation = CollationComboBox->currentText().trimmed();
    info.DefaultValue = DefaultValueEdit->text();
    info.NotNull = NotNullCheckBox->isChecked();
    info.ArrayBounds = FirebirdArrayBounds(ArrayRows());
    info.Check = CheckEdit->text().trimmed();
    // No control shows the stored clause, so it is carried over from the loaded domain unchanged,
    // beside the condition as edited.
    info.CheckSource = LoadedInfo.CheckSource;
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    return info;
}

QStringList TFirebirdDesignDomainFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    // Runs first for both kinds of save, so a bound that is no integer raises its error before any
    // statement is generated.
    const TFirebirdDomainInfo info = EditedInfo(Name);
    if (IsNew || SaveAs)
        return GenerateFirebirdDomainCreateSQL(info);
    // Needs LoadedInfo to hold the domain as the server has it, since the statements come from
    // comparing the two.
    return GenerateFirebirdDomainSQL(info, LoadedInfo);
}
