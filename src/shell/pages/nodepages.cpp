#include "shell/pages/nodepages.h"

#include "shell/nodetabsheet.h"
#include "shell/pages/designaggregatepage.h"
#include "shell/pages/designcastpage.h"
#include "shell/pages/designconversionpage.h"
#include "shell/pages/designdatabaselinkpage.h"
#include "shell/pages/designdatabasepage.h"
#include "shell/pages/designdirectorypage.h"
#include "shell/pages/designdomainpage.h"
#include "shell/pages/designeventpage.h"
#include "shell/pages/designexceptionpage.h"
#include "shell/pages/designgrouprolepage.h"
#include "shell/pages/designjavapage.h"
#include "shell/pages/designlanguagepage.h"
#include "shell/pages/designmaterializedviewlogpage.h"
#include "shell/pages/designmaterializedviewpage.h"
#include "shell/pages/designoperatorclasspage.h"
#include "shell/pages/designoperatorpage.h"
#include "shell/pages/designpackagepage.h"
#include "shell/pages/designprocpage.h"
#include "shell/pages/designquerypage.h"
#include "shell/pages/designrolepage.h"
#include "shell/pages/designschemapage.h"
#include "shell/pages/designsequencepage.h"
#include "shell/pages/designsynonympage.h"
#include "shell/pages/designtablepage.h"
#include "shell/pages/designtablespacepage.h"
#include "shell/pages/designtriggerpage.h"
#include "shell/pages/designtypepage.h"
#include "shell/pages/designuserpage.h"
#include "shell/pages/designviewpage.h"
#include "shell/pages/designxmlschemapage.h"

#include <QHash>

namespace
{
const QHash<TItemType, TNodePageKind> &NodePageKinds()
{
    using namespace ItemType;
    static const QHash<TItemType, TNodePageKind> kinds = {
        {Database, {PageClassOf<TDesignDatabasePage>(), QStringLiteral("newdatabase"), 11}},
        {Schema, {PageClassOf<TDesignSchemaPage>(), QStringLiteral("newschema"), 13}},
        {Table, {PageClassOf<TDesignTablePage>(), QStringLiteral("newtable"), 15}},
        {View, {PageClassOf<TDesignViewPage>(), QStringLiteral("newview"), 17}},
        {Function, {PageClassOf<TDesignProcedurePage>(), QStringLiteral("newfunction"), 21}},
        {Procedure, {PageClassOf<TDesignProcedurePage>(), QStringLiteral("newprocedure"), 19}},
        {Trigger, {PageClassOf<TDesignTriggerPage>(), QStringLiteral("newtriger"), 23}},
        {Package, {PageClassOf<TDesignPackagePage>(), QStringLiteral("newpackage"), 34}},
        {Tablespace, {PageClassOf<TDesignTablespacePage>(), QStringLiteral("newtablespace"), 40}},
        {Sequence, {PageClassOf<TDesignSequencePage>(), QStringLiteral("newsequence"), 66}},
        {Event, {PageClassOf<TDesignEventPage>(), QStringLiteral("newevent"), 25}},
        {User, {PageClassOf<TDesignUserPage>(), QStringLiteral("newuser"), 28}},
        {Role, {PageClassOf<TDesignRolePage>(), QStringLiteral("newrole"), 30}},
        {Group, {PageClassOf<TDesignGroupRolePage>(), QStringLiteral("newgrouprole"), 32}},
        {Type, {PageClassOf<TDesignTypePage>(), QStringLiteral("newtype"), 36}},
        {Language, {PageClassOf<TDesignLanguagePage>(), QStringLiteral("newlanguage"), 46}},
        {DatabaseLink,
         {PageClassOf<TDesignDatabaseLinkPage>(), QStringLiteral("newdatabaselink"), 38}},
        {Synonym, {PageClassOf<TDesignSynonymPage>(), QStringLiteral("newsynonym"), 42}},
        {Directory, {PageClassOf<TDesignDirectoryPage>(), QStringLiteral("newdirectory"), 54}},
        {MaterializedView,
         {PageClassOf<TDesignMaterializedViewPage>(), QStringLiteral("newmaterializedview"), 44}},
        {MaterializedViewLog,
         {PageClassOf<TDesignMaterializedViewLogPage>(), QStringLiteral("newmaterializedviewlog"),
          56}},
        {JavaSource, {PageClassOf<TDesignJavaPage>(), QStringLiteral("newjavasource"), 76}},
        {JavaClass, {PageClassOf<TDesignJavaPage>(), QStringLiteral("newjavaclass"), 78}},
        {JavaResource, {PageClassOf<TDesignJavaPage>(), QStringLiteral("newjavaresource"), 80}},
        {Conversion, {PageClassOf<TDesignConversionPage>(), QStringLiteral("newconversion"), 48}},
        {Domain, {PageClassOf<TDesignDomainPage>(), QStringLiteral("newdomain"), 50}},
        // A dropped object has no designer: its page has no frame and closes at once.
        {DroppedObject, {PageClassOf<TNodeTabSheet>(), QStringLiteral("newrecyclebin"), 58}},
        {XMLSchema, {PageClassOf<TDesignXMLSchemaPage>(), QStringLiteral("newxmlschema"), 60}},
        {Aggregate, {PageClassOf<TDesignAggregatePage>(), QStringLiteral("newaggregate"), 62}},
        {Cast, {PageClassOf<TDesignCastPage>(), QStringLiteral("newcast"), 64}},
        {Operator, {PageClassOf<TDesignOperatorPage>(), QStringLiteral("newoperator"), 68}},
        {OperatorClass,
         {PageClassOf<TDesignOperatorClassPage>(), QStringLiteral("newoperatorclass"), 70}},
        {ExceptionItem, {PageClassOf<TDesignExceptionPage>(), QStringLiteral("newexception"), 52}},
        {Query, {PageClassOf<TDesignQueryPage>(), QStringLiteral("newquery"), 72}},
    };
    return kinds;
}
} // namespace

bool FindNodePageKind(TItemType Kind, TNodePageKind &Entry)
{
    const auto &kinds = NodePageKinds();
    const auto found = kinds.constFind(Kind);
    if (found == kinds.constEnd())
        return false;
    Entry = *found;
    return true;
}

TItemType NewObjectKind(TItemType FolderKind)
{
    const bool folder = (FolderKind >= 3 && FolderKind <= 23 && FolderKind % 2 == 1) ||
                        (FolderKind >= 26 && FolderKind <= 44 && FolderKind % 2 == 0) ||
                        FolderKind == 47 || FolderKind == 49 || FolderKind == 51 ||
                        (FolderKind >= 55 && FolderKind <= 73 && FolderKind % 2 == 1);
    return folder ? FolderKind + 1 : 0;
}

bool IsDesignerKind(TItemType Kind)
{
    static const QVector<TItemType> kinds = {12, 14, 16, 18, 20, 22, 24, 27, 29, 31, 33, 35, 37,
                                             39, 41, 48, 56, 58, 62, 64, 66, 68, 70, 72, 74};
    return kinds.contains(Kind);
}

bool IsDataKind(TItemType Kind)
{
    return Kind == ItemType::Table || Kind == ItemType::View ||
           Kind == ItemType::MaterializedView || Kind == ItemType::MaterializedViewLog;
}
