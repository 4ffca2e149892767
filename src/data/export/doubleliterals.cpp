#include "data/export/doubleliterals.h"

#include "platform/access/doubleliteral.h"

QByteArray DoubleLiteral(QByteArrayView Text, TDatabaseKind Kind, bool Single)
{
    Access::DoubleSyntax syntax;
    if (Kind == DatabaseKind::SQLite)
        syntax = Access::DoubleSyntax::SQLite;
    else if (Kind == DatabaseKind::Firebird)
        syntax = Access::DoubleSyntax::Firebird;
    else
        return {};
    return Single ? Access::ExactSingleLiteral(Text, syntax)
                  : Access::ExactDoubleLiteral(Text, syntax);
}
