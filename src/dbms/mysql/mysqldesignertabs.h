#pragma once

// Tabs the MySQL designers share, appended to the designer's page control.

#include "core/privilegeinfo.h"

class QWidget;
class TDesignObjectFrame;
class TPrivilegesFrame;
class TSQLPreviewFrame;

// "Security": a privileges frame named Name offering Items, without the grant option column.
TPrivilegesFrame *AddMySQLSecurityTab(TDesignObjectFrame *Designer, QWidget *&Tab,
                                      const QString &Name, const TPrivilegeItems &Items);
// "SQL Preview": MySQL highlighting, the caret position in the status bar, and the statements
// of the designer's GetPreviewSQL (an error is shown and leaves the preview as it was).
TSQLPreviewFrame *AddMySQLPreviewTab(TDesignObjectFrame *Designer, QWidget *&Tab);
