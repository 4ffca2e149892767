#pragma once

// The designer page of XML schemas: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignXMLSchemaPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignXMLSchemaPage(QWidget *AOwner = nullptr,
                                  TDatabaseKind Kind = DatabaseKind::None);
};
