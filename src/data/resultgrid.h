#pragma once

// The grid a result tab shows one result set in (the query page, routine runs).

#include <QString>

class QWidget;
class TDataSet;

// A read-only grid over DataSet, which the caller keeps alive longer than the grid; the grid
// takes Name as its object name.
QWidget *CreateResultGrid(QWidget *Parent, TDataSet *DataSet, const QString &Name);
