#pragma once

// Pieces the MySQL database and event designers build alike.

#include <QString>
#include <functional>

class QObject;
class QTimer;
class QWidget;
class TDesignObjectFrame;
class TSQLPreviewFrame;

// A tab page named Name holding Content alone, edge to edge.
QWidget *DesignerTab(QWidget *Content, const QString &Name);
// The preview of the SQL Preview tab: MySQL highlighting, the caret position shown by the
// designer, and the designer's preview statements (an error is shown and shows nothing).
TSQLPreviewFrame *CreateMySQLPreviewFrame(TDesignObjectFrame *Designer);
// The designer's IdleTimer, running Tick every 100 ms.
QTimer *CreateIdleTimer(QObject *Owner, std::function<void()> Tick);
