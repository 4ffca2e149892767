/*
 * Builds the language designer tab, its frame picked by page class and kind.
 */
#include "shell/pages/designlanguagepage.h"

#include "shell/pages/pageframes.h"

TDesignLanguagePage::TDesignLanguagePage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignLanguagePage), Kind, this));
}
