#pragma once
// WebService: the game's one data-access facade. Every screen reaches the game server
// and the local database through its class-wide operations: the transport and the
// connectivity state, the server's endpoints, the local queries and the ranking
// updater, each kept in a class of its own and gathered here under one name.

#include "sync/LocalQueries.h"
#include "sync/RankingUpdater.h"
#include "sync/ServerEndpoints.h"
#include "sync/WebServiceTransport.h"

namespace tribolan {

class WebService : public WebServiceTransport,
                   public ServerEndpoints,
                   public LocalQueries,
                   public RankingUpdater {
public:
    WebService() = delete; // class-wide operations only
};

} // namespace tribolan
