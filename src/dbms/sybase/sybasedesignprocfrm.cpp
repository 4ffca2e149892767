#include "dbms/sybase/sybasedesignprocfrm.h"

#include "controls/MSynEdit.h"
#include "resources/uistrings.h"
#include "shell/designer/definitiononly.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/pages/designprocpage.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignProcedurePage, TSybaseDesignProcedureFrame>
    Registration(DatabaseKind::Sybase);

namespace
{
constexpr int SybaseDialect = 5;
} // namespace

TSybaseDesignProcedureFrame::TSybaseDesignProcedureFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TSybaseDesignProcedureFrame"));
    SetObjectType(ItemType::Procedure);
    Layout = BuildTSQLRoutineLayout(this, SybaseDialect);
    Layout.RunBtn->defaultAction()->setEnabled(false);

    AdvanceTab = new QWidget;
    AdvanceTab->setObjectName(QStringLiteral("AdvanceTab"));
    PageControl->addTab(AdvanceTab, UIStrings::AdvanceTab());
    CommentTab = AddTSQLCommentTab(this, &CommentEdit);

    SecurityTab = new QWidget;
    SecurityTab->setObjectName(QStringLiteral("SecurityTab"));
    auto *security = new QVBoxLayout(SecurityTab);
    security->setContentsMargins(0, 0, 0, 0);
    ProcPrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    ProcPrivilegesFrame->setObjectName(QStringLiteral("ProcPrivilegesFrame"));
    security->addWidget(ProcPrivilegesFrame);
    PageControl->addTab(SecurityTab, UIStrings::SecurityTab());

    PreviewTab = new QWidget;
    PreviewTab->setObjectName(QStringLiteral("PreviewTab"));
    auto *preview = new QVBoxLayout(PreviewTab);
    preview->setContentsMargins(0, 0, 0, 0);
    PreviewFrame = CreatePreviewFrame(PreviewTab, QStringLiteral("PreviewFrame"), SybaseDialect);
    preview->addWidget(PreviewFrame);
    PageControl->addTab(PreviewTab, UIStrings::SQLPreviewTab());

    // Whatever the user types is theirs: a close asks before it is dropped.
    const auto changed = [this] {
        if (Ready)
            SetModified(true);
    };
    connect(Layout.DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this, changed);
    connect(Layout.ParameterEdit, &QLineEdit::textEdited, this, changed);
    connect(Layout.ReturnTypeComboBox, &QComboBox::editTextChanged, this, changed);
    connect(CommentEdit, &QPlainTextEdit::textChanged, this, changed);
    AddDefinitionOnlyNotice(this);
}

bool TSybaseDesignProcedureFrame::SaveObject(bool, bool)
{
    return RefuseSave(this);
}

void TSybaseDesignProcedureFrame::UpdateCommandStates()
{
    DisableSaving(this);
}
