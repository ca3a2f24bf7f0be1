/*
 * Lets a one-by-one touch listener test and drop its claims on touches, matching each entry of its
 * claimed list by the Touch pointer it holds.
 */
#include "engine/EventListener.h"

#include <algorithm>

namespace engine {

bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
    return std::any_of(claimedTouches_.begin(), claimedTouches_.end(),
                       [touch](const IntrusivePtr<Touch>& claimed) { return claimed.get() == touch; });
}

void EventListenerTouchOneByOne::dropClaim(const Touch* touch) {
    std::erase_if(claimedTouches_, [touch](const IntrusivePtr<Touch>& claimed) { return claimed.get() == touch; });
}

} // namespace engine
