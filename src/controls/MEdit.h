/*
 * Gives QLineEdit a meta-object type of its own, its behaviour unchanged.
 */
#pragma once

#include <QLineEdit>

class TMEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};
