#include "shell/pages/designxmlschemapage.h"

#include "shell/pages/pageframes.h"

TDesignXMLSchemaPage::TDesignXMLSchemaPage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignXMLSchemaPage), Kind, this));
}
