#pragma once
// CaseGenerator: synthetic cases for load tests (--generate N). The same N over the same
// content always gives the same cases: 1 to 3 steps and 0 to 2 references each, spread over
// the enabled categories in turn, with ids above every id of the content's cases (a generated
// case G has steps G*100+51.. and references G*100+1.., as the content format numbers them).

#include "Content.h"

namespace tribolan::server {

class CaseGenerator {
public:
    /// Appends count generated cases to the content's cases.
    static void addTo(ContentSet& content, int count);
};

} // namespace tribolan::server
