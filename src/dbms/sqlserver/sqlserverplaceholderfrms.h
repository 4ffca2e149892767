#pragma once

// The SQL Server pages of tables, databases, schemas, triggers, logins and roles: a
// designer's tabs that load, generate and save nothing.

#include "shell/designer/placeholderdesignfrm.h"

class TSQLServerDesignTableFrame : public TPlaceholderDesignFrame
{
    Q_OBJECT
public:
    explicit TSQLServerDesignTableFrame(QWidget *AOwner = nullptr);
};

class TSQLServerDesignDatabaseFrame : public TPlaceholderDesignFrame
{
    Q_OBJECT
public:
    explicit TSQLServerDesignDatabaseFrame(QWidget *AOwner = nullptr);
};

class TSQLServerDesignSchemaFrame : public TPlaceholderDesignFrame
{
    Q_OBJECT
public:
    explicit TSQLServerDesignSchemaFrame(QWidget *AOwner = nullptr);
};

class TSQLServerDesignTriggerFrame : public TPlaceholderDesignFrame
{
    Q_OBJECT
public:
    explicit TSQLServerDesignTriggerFrame(QWidget *AOwner = nullptr);
};

class TSQLServerDesignLoginFrame : public TPlaceholderDesignFrame
{
    Q_OBJECT
public:
    explicit TSQLServerDesignLoginFrame(QWidget *AOwner = nullptr);
};

class TSQLServerDesignRoleFrame : public TPlaceholderDesignFrame
{
    Q_OBJECT
public:
    explicit TSQLServerDesignRoleFrame(QWidget *AOwner = nullptr);
};
