/*
 * Copies a connection setting by setting into a new object that the caller owns. A setting missing
 * from this list is not carried over, so one added to TMConnection needs a line here too.
 */
#include "core/connectionclone.h"

#include "core/mconnection.h"

std::unique_ptr<TMConnection> CloneConnection(const TMConnection *Source)
{
    if (!Source)
        return nullptr;
    auto clone = std::make_unique<TMConnection>();
    clone->SetProtocol(Source->Protocol());
    clone->SetDatabase(Source->Database());
    clone->SetHostName(Source->HostName());
    clone->SetUser(Source->User());
    clone->SetPassword(Source->Password());
    clone->SetPort(Source->Port());
    clone->SetProperties(Source->Properties());
    clone->SetAutoCommit(Source->AutoCommit());
    clone->SetLibraryLocation(Source->LibraryLocation());
    clone->OnConfirmClose = Source->OnConfirmClose;
    return clone;
}
