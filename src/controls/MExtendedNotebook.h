/*
 * Gives QTabWidget a meta-object type of its own, its behaviour unchanged.
 */
#pragma once

#include <QTabWidget>

class TMExtendedNotebook : public QTabWidget
{
    Q_OBJECT
public:
    using QTabWidget::QTabWidget;
};
