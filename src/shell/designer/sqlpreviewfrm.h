#pragma once

// The read-only SQL editor on a designer's preview tab: it shows the statements a save would
// run, either those that turn the loaded object into the edited one ("Modified") or those
// that create the edited object from nothing ("Create New"). The choice is shared by all
// designers through the settings.

#include "shell/designer/syneditfrm.h"

#include <QStringList>
#include <functional>
#include <optional>

class QComboBox;

// The statements of the preview for a method (true: "Create New"); none shows nothing.
using TGetSQLEvent = std::function<std::optional<QStringList>(bool ShowFull)>;

class TSQLPreviewFrame : public TSynEditFrame
{
    Q_OBJECT
public:
    explicit TSQLPreviewFrame(QWidget *AOwner = nullptr);

    // True: "Create New"; false: "Modified".
    bool ShowFull = false;
    QComboBox *MethodComboBox = nullptr;
    TGetSQLEvent OnGetSQL;

    // Refills the editor from OnGetSQL; without it the editor stays as it is.
    void RefreshPreview();
    // Empties the editor, whatever its read-only state.
    void ClearPreview();
    // Keeps the value in the settings at once, so later previews start with it.
    void SetShowFull(bool Value);
    void MethodComboBoxChange();
};
