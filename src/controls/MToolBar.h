/*
 * Gives QToolBar a distinct class with inherited constructors and unchanged behaviour.
 */
#pragma once

#include <QToolBar>

class TMToolBar : public QToolBar
{
    Q_OBJECT
public:
    using QToolBar::QToolBar;
};
