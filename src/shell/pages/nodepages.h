#pragma once

// Which page class serves which object kind, and the kinds that double click and Enter open
// in a designer or a data page.

#include "core/sharedtypes.h"

#include <QString>
#include <typeinfo>

class QWidget;
class TNodeTabSheet;

// A page class: its type (pages are found again by exact class) and its creation for a
// server kind, which creates the page's frame.
struct TPageClass {
    const std::type_info *Type = nullptr;
    TNodeTabSheet *(*CreateForDatabaseKind)(QWidget *AOwner, TDatabaseKind Kind) = nullptr;
    bool operator==(const TPageClass &Other) const { return *Type == *Other.Type; }
};

template <class Page> TPageClass PageClassOf()
{
    return {&typeid(Page), [](QWidget *AOwner, TDatabaseKind Kind) -> TNodeTabSheet * {
                return new Page(AOwner, Kind);
            }};
}

struct TNodePageKind {
    TPageClass PageClass;
    // The object name of a new object.
    QString Key;
    // In the main image list.
    int ImageIndex = -1;
};

// The page of an object kind; false for a kind that opens nothing.
bool FindNodePageKind(TItemType Kind, TNodePageKind &Entry);
// The kind of a new object in that folder; 0 for a node that holds no objects.
TItemType NewObjectKind(TItemType FolderKind);
// Opened in a designer by double click or Enter.
bool IsDesignerKind(TItemType Kind);
// Opened in a data page by double click or Enter: tables, views, materialized views and their
// logs.
bool IsDataKind(TItemType Kind);
