#include "store/model/record_common.h"

#include <chrono>

namespace tarnel::store {

Instant nowInstant() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace tarnel::store
