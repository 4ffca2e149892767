#include "core/copysupport.h"

#include "core/mconnection.h"

void RunCopyScript(TMConnection *Target, const QStringList &Script, const QString &Delimiter,
                   const QString &Name)
{
    if (Script.isEmpty())
        throw Exception(UIStrings::CopyObjectNotFound(Name));
    Target->ExecuteScript(Script.join(u'\n'), Delimiter);
}
