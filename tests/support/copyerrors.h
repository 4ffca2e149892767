#pragma once

#include "data/copyobjectsthread.h"

#include <QStringList>

// Runs a copy on this thread and gives the error messages it showed.
inline QStringList CopyErrors(TCopyObjectsThread &Thread)
{
    QStringList errors;
    Thread.OnMessage = [&errors](const QString &Text, bool IsError) {
        if (IsError)
            errors << Text;
    };
    Thread.Execute();
    return errors;
}
