/*
 * Builds the materialized view log designer tab; its own typeid and the kind select the frame.
 */
#include "shell/pages/designmaterializedviewlogpage.h"

#include "shell/pages/pageframes.h"

TDesignMaterializedViewLogPage::TDesignMaterializedViewLogPage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignMaterializedViewLogPage), Kind, this));
}
