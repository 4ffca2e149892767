#pragma once

// The Sybase pages of tables, databases, schemas, triggers, logins and roles: a
// designer's tabs that load, generate and save nothing.

#include "shell/designer/placeholderdesignfrm.h"

class TSybaseDesignTableFrame : public TPlaceholderDesignFrame
{
    Q_OBJECT
public:
    explicit TSybaseDesignTableFrame(QWidget *AOwner = nullptr);
};

class TSybaseDesignDatabaseFrame : public TPlaceholderDesignFrame
{
    Q_OBJECT
public:
    explicit TSybaseDesignDatabaseFrame(QWidget *AOwner = nullptr);
};

class TSybaseDesignSchemaFrame : public TPlaceholderDesignFrame
{
    Q_OBJECT
public:
    explicit TSybaseDesignSchemaFrame(QWidget *AOwner = nullptr);
};

class TSybaseDesignTriggerFrame : public TPlaceholderDesignFrame
{
    Q_OBJECT
public:
    explicit TSybaseDesignTriggerFrame(QWidget *AOwner = nullptr);
};

class TSybaseDesignLoginFrame : public TPlaceholderDesignFrame
{
    Q_OBJECT
public:
    explicit TSybaseDesignLoginFrame(QWidget *AOwner = nullptr);
};

class TSybaseDesignRoleFrame : public TPlaceholderDesignFrame
{
    Q_OBJECT
public:
    explicit TSybaseDesignRoleFrame(QWidget *AOwner = nullptr);
};
