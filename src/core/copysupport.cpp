#include "core/copysupport.h"

#include "core/mconnection.h"

void RunCopyScript(TMConnection *Target, const QStringList &Script, const QString &Delimiter,
                   const QString &Name, bool AsUnit)
{
    if (Script.isEmpty())
        throw Exception(UIStrings::CopyObjectNotFound(Name));
    if (AsUnit)
        Target->ExecuteScriptAsUnit(Script.join(u'\n'), Delimiter);
    else
        Target->ExecuteScript(Script.join(u'\n'), Delimiter);
}
