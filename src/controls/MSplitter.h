#pragma once

#include "controls/controlevents.h"

#include <QSplitter>

// The splitter whose handles report clicks and double clicks (the main window folds a pane on
// a double click).
class TMSplitter : public QSplitter
{
    Q_OBJECT
public:
    explicit TMSplitter(QWidget *AParent = nullptr);
    explicit TMSplitter(Qt::Orientation AOrientation, QWidget *AParent = nullptr);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    QSplitterHandle *createHandle() override;
};
