/*
 * Builds the materialized view designer tab; its typeid differs from the log page's, giving a
 * separate lookup.
 */
#include "shell/pages/designmaterializedviewpage.h"

#include "shell/pages/pageframes.h"

TDesignMaterializedViewPage::TDesignMaterializedViewPage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignMaterializedViewPage), Kind, this));
}
