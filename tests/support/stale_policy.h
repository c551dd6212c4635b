#pragma once
// Lets a test exercise what release builds do with stale handles (log once, fresh stand-in)
// while debug builds otherwise stop at the first such call.
#include "platform/object.h"

namespace support {

class QuietStaleHandles {
public:
    QuietStaleHandles() : before_(gw::detail::stalePolicy()) { gw::detail::setStalePolicy(gw::detail::StalePolicy::Quiet); }
    ~QuietStaleHandles() { gw::detail::setStalePolicy(before_); }
    QuietStaleHandles(const QuietStaleHandles&) = delete;
    QuietStaleHandles& operator=(const QuietStaleHandles&) = delete;

private:
    gw::detail::StalePolicy before_;
};

}  // namespace support
