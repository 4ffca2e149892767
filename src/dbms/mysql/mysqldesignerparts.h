#pragma once

// Pieces the MySQL database and event designers build alike.

#include <QString>

class QWidget;
class TDesignObjectFrame;
class TSQLPreviewFrame;

// A tab page named Name holding Content alone, edge to edge.
QWidget *DesignerTab(QWidget *Content, const QString &Name);
// The preview of the SQL Preview tab: MySQL highlighting, the caret position shown by the
// designer, and the designer's preview statements (an error is shown and shows nothing).
TSQLPreviewFrame *CreateMySQLPreviewFrame(TDesignObjectFrame *Designer);
