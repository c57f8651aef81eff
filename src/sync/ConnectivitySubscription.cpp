/*
 * Hands a listener id from owner to owner; 0 means none, so an id is not removed twice.
 */
#include "sync/ConnectivitySubscription.h"

#include "sync/WebServiceTransport.h"

namespace tribolan {

ConnectivitySubscription&
ConnectivitySubscription::operator=(ConnectivitySubscription&& o) noexcept {
    if (this != &o) {
        // Overwriting the old id without this would leave its listener registered.
        reset();
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

void ConnectivitySubscription::reset() {
    if (id_ != 0) WebServiceTransport::removeConnectivityListener(id_);
    id_ = 0;
}

} // namespace tribolan
